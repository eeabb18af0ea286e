#include "Lectrova/Presenters/Room/Reactions.h"

#include "LectrovaCore/Room/RoomCommand.h"

namespace lectrova {

const QList<Reactions::Kind>& Reactions::table()
{
    static const QList<Kind> kinds {
        { QStringLiteral("clap"), QStringLiteral("\U0001F44F"), QStringLiteral("Clap") },
        { QStringLiteral("heart"), QStringLiteral("\u2764\uFE0F"), QStringLiteral("Heart") },
        { QStringLiteral("thumbs_up"), QStringLiteral("\U0001F44D"), QStringLiteral("Thumbs up") },
        { QStringLiteral("smile"), QStringLiteral("\U0001F604"), QStringLiteral("Smile") },
        { QStringLiteral("question"), QStringLiteral("\u2753"), QStringLiteral("Question") },
    };
    return kinds;
}

QString Reactions::emoji(const QString& kind)
{
    for (const Kind& row : table()) {
        if (row.kind == kind) {
            return row.emoji;
        }
    }
    return table().first().emoji;
}

QJsonObject Reactions::command(const QString& kind)
{
    return RoomCommand::reaction(kind);
}

} // namespace lectrova
