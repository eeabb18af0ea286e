#pragma once

#include "LectrovaCore/Api/ServerConfig.h"

#include <functional>
#include <optional>

namespace lectrova {

class AppModel;

// What the test build of the program changes: the service's addresses (the local stand-in service), and a look at
// the application model once it is made.
struct TestHooks {
    std::optional<ServerConfig> config;
    std::function<void(AppModel&)> watch;
};

// The program: start-up steps, the main window, the hand-off of links to a running program, the snapshot mode.
int runApplication(int& argc, char** argv, const TestHooks& hooks = {});

} // namespace lectrova
