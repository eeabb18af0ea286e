#pragma once

#include "LectrovaCore/Api/ServerConfig.h"

#include <QString>

#include <functional>
#include <optional>

namespace lectrova {

class AppModel;

// What the test build of the program changes: the service's addresses (the local stand-in service), the keyring
// item the session is kept in, and a look at the application model once it is made.
struct TestHooks {
    std::optional<ServerConfig> config;
    // In place of the one item per service address: runs of the program side by side on one desktop, each against
    // a stand-in of its own on 127.0.0.1, would otherwise share (and end) each other's sessions.
    std::optional<QString> keyringService;
    std::function<void(AppModel&)> watch;
};

// The program: start-up steps, the main window, the hand-off of links to a running program, the snapshot mode.
int runApplication(int& argc, char** argv, const TestHooks& hooks = {});

} // namespace lectrova
