#pragma once

#include <QUrl>

namespace lectrova {

// Where the service lives: the base of its REST interface and the base of its web application.
struct ServerConfig {
    QUrl api; // an https origin without a trailing "/"; request paths are appended to its text
    QUrl web; // links opened in the browser are built under it

    // The service's own addresses; the application uses them unless the user configured others.
    [[nodiscard]] static const ServerConfig& production();

    friend bool operator==(const ServerConfig&, const ServerConfig&) = default;
};

} // namespace lectrova
