#include "Lectrova/App/LaunchArguments.h"

namespace lectrova {

LaunchArguments LaunchArguments::parse(const QStringList& arguments)
{
    LaunchArguments result;
    qsizetype folderAt = -1;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (i == folderAt) {
            continue;
        }
        if (argument == QLatin1String("--snapshots")) {
            if (!result.snapshotsMentioned && i + 1 < arguments.size()) {
                result.snapshotsFolder = arguments.at(i + 1);
                folderAt = i + 1;
            }
            result.snapshotsMentioned = true;
        } else if (argument == QLatin1String("--overlay-test")) {
            result.overlayTest = true;
        } else if (!argument.startsWith(QLatin1Char('-')) && !argument.isEmpty()) {
            result.links.append(argument);
        }
    }
    return result;
}

} // namespace lectrova
