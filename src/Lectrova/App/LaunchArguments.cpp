/*
 * Sorts the command line into a snapshot folder and links in one pass, skipping the program's own
 * name at index 0.
 */
#include "Lectrova/App/LaunchArguments.h"

namespace lectrova {

LaunchArguments LaunchArguments::parse(const QStringList& arguments)
{
    LaunchArguments result;
    bool snapshots = false;
    qsizetype folderAt = -1;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (i == folderAt) {
            continue;
        }
        if (argument == QLatin1String("--snapshots")) {
            // For "--snapshots", "-x", "a" the folder is "-x" and the only link is "a".
            if (!snapshots && i + 1 < arguments.size()) {
                result.snapshotsFolder = arguments.at(i + 1);
                folderAt = i + 1;
            }
            snapshots = true;
        } else if (!argument.startsWith(QLatin1Char('-')) && !argument.isEmpty()) {
            result.links.append(argument);
        }
    }
    return result;
}

} // namespace lectrova
