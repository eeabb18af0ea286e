/*
 * Rebuilds the layout menu from the room's facts and the view's state, keeps the result for QML,
 * and passes a pick to the view or a force command to the room.
 */
#include "Lectrova/Views/Room/LayoutMenuModel.h"

#include "Lectrova/Presenters/Room/LayoutMenu.h"

namespace lectrova {

void LayoutMenuModel::refresh()
{
    const LayoutMenu menu = LayoutMenu::of(facts(), viewState());
    QVariantList entries;
    for (const LayoutMenu::Entry& entry : menu.entries) {
        entries.append(
            QVariantMap { { QStringLiteral("layout"), entry.layout }, { QStringLiteral("text"), entry.text } });
    }
    const QString forceText = menu.force ? menu.force->text : QString();
    // All the properties share one signal, so an unchanged menu stops here and bindings are not
    // evaluated again for nothing.
    if (menu.title == m_title && menu.icon == m_icon && menu.forced == m_forced && menu.tooltip == m_tooltip
        && entries == m_entries && forceText == m_forceText) {
        return;
    }
    m_title = menu.title;
    m_icon = menu.icon;
    m_forced = menu.forced;
    m_tooltip = menu.tooltip;
    m_entries = entries;
    m_forceText = forceText;
    Q_EMIT menuChanged();
}

void LayoutMenuModel::choose(const QString& layout)
{
    // Works the menu out afresh instead of reading m_forced, which only holds what the last
    // refresh saw.
    if (view() && !LayoutMenu::of(facts(), viewState()).forced) {
        view()->chooseLayout(layout);
    }
}

void LayoutMenuModel::force()
{
    if (!room()) {
        return;
    }
    const LayoutMenu menu = LayoutMenu::of(facts(), viewState());
    if (menu.force) {
        sendCommand(menu.force->command);
    }
}

} // namespace lectrova
