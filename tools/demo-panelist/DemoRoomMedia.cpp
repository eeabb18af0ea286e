#include "DemoRoomMedia.h"

#include "LectrovaMedia/Engine/MediaEngine.h"
#include "LectrovaMedia/Video/TestPattern.h"

namespace lectrova {

DemoRoomMedia::DemoRoomMedia(std::shared_ptr<MediaEngine> engine)
    : EngineRoomMedia(std::move(engine))
    , m_pattern(std::make_shared<TestPattern>())
{
}

DemoRoomMedia::~DemoRoomMedia()
{
    m_pattern->stop();
}

void DemoRoomMedia::shutdown()
{
    EngineRoomMedia::shutdown();
    // The engine stops the captures it made; the pattern is ours.
    m_pattern->stop();
}

QCoro::Task<PublishedTrack> DemoRoomMedia::publishCamera(std::optional<QString>, bool)
{
    return mediaEngine()->publishTestPattern(m_pattern, true);
}

QCoro::Task<void> DemoRoomMedia::stopCamera()
{
    // Held across the wait: the room may let go of this media meanwhile.
    const std::shared_ptr<TestPattern> pattern = m_pattern;
    co_await EngineRoomMedia::stopCamera();
    pattern->stop();
}

} // namespace lectrova
