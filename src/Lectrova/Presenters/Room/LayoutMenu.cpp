#include "Lectrova/Presenters/Room/LayoutMenu.h"

#include "LectrovaCore/Room/RoomCommand.h"

#include <QHash>
#include <QJsonValue>

namespace lectrova {

namespace {

const QHash<QString, QString>& names()
{
    static const QHash<QString, QString> table { { QStringLiteral("speaker"), QStringLiteral("Speaker view") },
        { QStringLiteral("gallery"), QStringLiteral("Gallery view") },
        { QStringLiteral("spotlight"), QStringLiteral("Spotlight") } };
    return table;
}

const QHash<QString, QString>& icons()
{
    static const QHash<QString, QString> table { { QStringLiteral("speaker"), QStringLiteral("person.fill") },
        { QStringLiteral("gallery"), QStringLiteral("square.grid.2x2.fill") },
        { QStringLiteral("spotlight"), QStringLiteral("square.fill") } };
    return table;
}

} // namespace

QList<QString> LayoutMenu::layouts()
{
    return { QStringLiteral("speaker"), QStringLiteral("gallery"), QStringLiteral("spotlight") };
}

QString LayoutMenu::name(const QString& layout)
{
    return names().value(layout, layout);
}

LayoutMenu LayoutMenu::of(const RoomFacts& room, const RoomViewState& view)
{
    LayoutMenu menu;
    const QString active = view.activeLayout(room);
    const bool serverForces = room.state.snapshot && room.state.snapshot->forcedLayout;
    menu.forced = !room.moderator() && serverForces;
    // A forced value the menu does not know reads as the speaker view.
    menu.title = names().value(active, names().value(QStringLiteral("speaker")));
    menu.icon = menu.forced ? QStringLiteral("lock.fill") : icons().value(active, QStringLiteral("person.fill"));
    menu.tooltip = menu.forced ? QStringLiteral("Layout set by host") : QStringLiteral("Layout");
    for (const QString& layout : layouts()) {
        menu.entries.append({ layout, (layout == view.layout ? QStringLiteral("✓ ") : QString()) + name(layout) });
    }
    if (room.moderator()) {
        menu.force = serverForces ? Force { QStringLiteral("Stop forcing layout"),
            RoomCommand::setting(QStringLiteral("forcedLayout"), QJsonValue(QJsonValue::Null)) }
                                  : Force { QStringLiteral("Force this layout for everyone"),
                                        RoomCommand::setting(QStringLiteral("forcedLayout"), view.layout) };
    }
    return menu;
}

} // namespace lectrova
