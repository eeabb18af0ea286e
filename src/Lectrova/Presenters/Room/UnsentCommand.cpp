/*
 * Words the notice for a command that could not be sent: its "type" is looked up in a fixed table,
 * and the text found there goes before an ending common to all.
 */
#include "Lectrova/Presenters/Room/UnsentCommand.h"

#include <array>
#include <utility>

namespace lectrova {

namespace {

// The command's type → what the user tried, as the notice names it.
constexpr std::array<std::pair<const char*, const char*>, 9> attempts { {
    { "hand:raise", "Your raised hand" },
    { "hand:lower", "Lowering your hand" },
    { "reaction:send", "Your reaction" },
    { "host:settings", "The layout change" },
    { "host:remove", "The removal" },
    { "host:broadcast", "The broadcast change" },
    { "host:go-live", "Going live" },
    { "host:voice-over", "The voice-over change" },
    { "host:return", "Returning to the video" },
} };

} // namespace

QString UnsentCommand::notice(const QJsonObject& command)
{
    const QString type = command.value(QStringLiteral("type")).toString();
    // Stays when no entry matches. That covers a command without a text under "type" as well,
    // since toString() then gives an empty string, which equals none of the entries.
    QString attempt = QStringLiteral("That action");
    for (const auto& [known, text] : attempts) {
        if (type == QLatin1String(known)) {
            attempt = QString::fromUtf8(text);
            break;
        }
    }
    return attempt + QStringLiteral(" was not sent: the room is not connected.");
}

} // namespace lectrova
