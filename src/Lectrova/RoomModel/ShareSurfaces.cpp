/*
 * Supplies the do-nothing implementation of the sharing windows. The factory hands out real
 * objects with empty methods, so the code that runs a share can call them without testing for
 * null. None of these objects holds state.
 */
#include "Lectrova/RoomModel/ShareSurfaces.h"

namespace lectrova {

namespace {

class NoOverlay final : public ShareOverlay {
public:
    void begin(RoomModel&, const ShareChoice&) override { }
    void end(bool) override { }
};

class NoAnnotation final : public AnnotationOverlay {
public:
    void orderFront() override { }
    void orderOut() override { }
    [[nodiscard]] quint64 windowNumber() const override { return 0; }
    void setTool(Tool) override { }
};

class NoShareWindow final : public ShareWindow {
public:
    void close() override { }
    // Zero stands for no window here. sendPictures is not overridden, so the base version drops
    // the sink and no picture arrives.
    [[nodiscard]] quint64 windowNumber() const override { return 0; }
};

class NoSurfaces final : public ShareSurfaces {
public:
    std::unique_ptr<ShareOverlay> makeOverlay() override { return std::make_unique<NoOverlay>(); }
    std::unique_ptr<AnnotationOverlay> makeAnnotation(const QRect&) override
    {
        return std::make_unique<NoAnnotation>();
    }
    // The close callback is discarded: with no window for the user to close, it never runs.
    std::unique_ptr<ShareWindow> makeWhiteboard(std::function<void()>) override
    {
        return std::make_unique<NoShareWindow>();
    }
    std::unique_ptr<ShareWindow> makeVideoFileWindow(std::shared_ptr<VideoFileShare>, std::function<void()>) override
    {
        return std::make_unique<NoShareWindow>();
    }
};

} // namespace

// Each call makes a new object; sharing one would behave the same, as it has no fields.
std::shared_ptr<ShareSurfaces> ShareSurfaces::none()
{
    return std::make_shared<NoSurfaces>();
}

} // namespace lectrova
