/*
 * Takes over the newest state of one control bar place and signals only the properties whose
 * visible value differs. The whole state is replaced before the first signal goes out, so a
 * handler that reads other properties sees the new values too.
 */
#include "Lectrova/Views/Room/BarControl.h"

#include <utility>

namespace lectrova {

void BarControl::show(const ControlBar::Control* control, ControlBar::Slot slot)
{
    const bool shown = control != nullptr;
    // A place without a control is reset to the defaults, so no old icon or badge stays behind.
    ControlBar::Control next = control ? *control : ControlBar::Control { slot };
    const ControlBar::Control before = std::exchange(m_control, std::move(next));
    const bool wasShown = std::exchange(m_shown, shown);

    // Each property tells only of its own change.
    const auto tell = [this](bool changed, void (BarControl::*signal)()) {
        if (changed) {
            Q_EMIT(this->*signal)();
        }
    };
    tell(before.icon != m_control.icon, &BarControl::iconChanged);
    tell(before.help != m_control.help, &BarControl::helpChanged);
    tell(before.caption != m_control.caption, &BarControl::captionChanged);
    tell(before.width != m_control.width, &BarControl::widthChanged);
    tell(before.active != m_control.active, &BarControl::activeChanged);
    tell(before.off != m_control.off, &BarControl::offChanged);
    // Badge and dot are compared as they are shown, so a change beneath that leaves them the same
    // stays silent.
    tell(before.badgeText() != m_control.badgeText(), &BarControl::badgeChanged);
    tell(before.showsDot() != m_control.showsDot(), &BarControl::dotChanged);
    tell(before.enabled != m_control.enabled, &BarControl::enabledChanged);
    tell(wasShown != m_shown, &BarControl::shownChanged);
}

} // namespace lectrova
