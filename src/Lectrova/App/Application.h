#pragma once

#include "LectrovaCore/Api/ServerConfig.h"

#include <optional>

namespace lectrova {

// The program: start-up steps, the main window, the hand-off of links to a running program, the snapshot mode.
// `config` replaces the service's addresses (the test build points the program at the local stand-in service).
int runApplication(int& argc, char** argv, std::optional<ServerConfig> config = std::nullopt);

} // namespace lectrova
