#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lectrova {

// What the command line asks of a start: the snapshot mode with its folder, and the links to open ("lectrova:" and
// webinar links, as the desktop hands them over).
struct LaunchArguments {
    std::optional<QString> snapshotsFolder; // only when "--snapshots" is followed by an argument
    QStringList links;

    // `arguments` as QCoreApplication gives them, the program first. Only the first "--snapshots" counts; the
    // argument after it is the folder whatever it looks like. Other arguments that start with "-" are not links.
    [[nodiscard]] static LaunchArguments parse(const QStringList& arguments);
};

} // namespace lectrova
