/*
 * Checks the placement arithmetic alone, with no window or picture: each row gives a frame size, a
 * view size and whether to fill, and the part of the frame taken and the part of the view covered
 * must both match.
 */
#include "Lectrova/Presenters/Video/VideoPlacement.h"

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

TEST(VideoPlacementTest, FillCropsEvenlyAndFitLeavesEvenBars)
{
    struct Case {
        const char* what;
        QSizeF frame;
        QSizeF view;
        bool fill;
        VideoPlacement placement;
    };
    // Filling takes the larger scale, fitting the smaller. For 1280x720 in 480x300 these are
    // 300/720 and 480/1280: filling shows 480 / (300/720) = 1152 columns and cuts 64 at each side,
    // fitting draws 720 * 0.375 = 270 rows with 15 left above and below.
    const Case cases[] = {
        { "same shape fills exactly", { 1280, 720 }, { 640, 360 }, true, { { 0, 0, 1280, 720 }, { 0, 0, 640, 360 } } },
        { "same shape fits exactly", { 1280, 720 }, { 640, 360 }, false, { { 0, 0, 1280, 720 }, { 0, 0, 640, 360 } } },
        { "wide frame in a taller view: sides cut", { 1280, 720 }, { 480, 300 }, true,
            { { 64, 0, 1152, 720 }, { 0, 0, 480, 300 } } },
        { "wide frame in a taller view: bars above and below", { 1280, 720 }, { 480, 300 }, false,
            { { 0, 0, 1280, 720 }, { 0, 15, 480, 270 } } },
        { "tall frame in a wide view: top and bottom cut", { 360, 640 }, { 640, 360 }, true,
            { { 0, 218.75, 360, 202.5 }, { 0, 0, 640, 360 } } },
        { "tall frame in a wide view: bars at the sides", { 360, 640 }, { 640, 360 }, false,
            { { 0, 0, 360, 640 }, { 218.75, 0, 202.5, 360 } } },
        { "no frame yet", { 0, 0 }, { 640, 360 }, true, {} },
        { "no room", { 1280, 720 }, { 0, 360 }, false, {} },
    };
    for (const Case& c : cases) {
        const VideoPlacement placement = VideoPlacement::of(c.frame, c.view, c.fill);
        EXPECT_EQ(placement.source, c.placement.source) << c.what;
        EXPECT_EQ(placement.target, c.placement.target) << c.what;
    }
}

} // namespace
