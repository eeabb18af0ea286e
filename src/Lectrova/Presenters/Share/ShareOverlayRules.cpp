/*
 * Computes where a running share's bar, video panel and panes are placed. area picks the screen's
 * usable rectangle first, and the other functions measure from the rectangle they are given.
 */
#include "Lectrova/Presenters/Share/ShareOverlayRules.h"

#include <algorithm>

namespace lectrova::ShareOverlayRules {

QRect area(const QList<Screen>& screens, int primary, const std::optional<QRect>& frame)
{
    if (frame) {
        for (const Screen& screen : screens) {
            // List order decides, not the size of the overlap. Frames that merely touch at an edge
            // do not intersect.
            if (screen.frame.intersects(*frame)) {
                return screen.available;
            }
        }
    }
    if (primary >= 0 && primary < screens.size()) {
        return screens[primary].available;
    }
    return {};
}

QPoint barTopLeft(const QRect& area, QSize bar)
{
    // Adds the width instead of using QRect::right(), which lies one less than the true edge. A
    // 500 wide bar in a 1920 wide area at 0 starts at 710.
    return { area.x() + area.width() / 2 - bar.width() / 2, area.y() + 4 };
}

QPoint videosTopLeft(const QRect& area)
{
    return { area.x() + area.width() - 240, area.y() + 120 };
}

QList<Pane> panes()
{
    return {
        { QStringLiteral("chat"), QStringLiteral("Chat"), QStringLiteral("qrc:/qt/qml/Lectrova/Panes/ChatPane.qml"),
            QSize(320, 400), 0 },
        { QStringLiteral("people"), QStringLiteral("Participants"),
            QStringLiteral("qrc:/qt/qml/Lectrova/Panes/PeoplePane.qml"), QSize(320, 420), 340 },
        { QStringLiteral("qna"), QStringLiteral("Q&A"), QStringLiteral("qrc:/qt/qml/Lectrova/Panes/QnaPane.qml"),
            QSize(340, 440), 680 },
        { QStringLiteral("polls"), QStringLiteral("Polls"), QStringLiteral("qrc:/qt/qml/Lectrova/Polls/PollPane.qml"),
            QSize(340, 460), 1030 },
    };
}

std::optional<Pane> pane(const QString& name)
{
    for (const Pane& entry : panes()) {
        if (entry.name == name) {
            return entry;
        }
    }
    return std::nullopt;
}

QRect paneFrame(const QRect& area, QSize size, int offset)
{
    const int right = area.x() + area.width();
    // Polls, 340 wide with offset 1030, starts at 1054 in a 1920 wide area at 0; in a 1280 wide
    // one the right limit wins and gives 916.
    const int x = std::min(right - size.width() - 24, area.x() + 24 + offset);
    return { QPoint(x, area.y() + 120), size };
}

} // namespace lectrova::ShareOverlayRules
