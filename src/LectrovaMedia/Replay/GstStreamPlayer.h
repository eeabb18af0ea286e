#pragma once

#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Replay/StreamPlayer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace lectrova {

class FrameSource;

// The stream player over one playbin per item: pictures through an application sink into the frame source, sound
// through scaletempo to the sound server (or nowhere, with the same clock, when there is none). The pipeline's bus
// is read on the posting thread and what matters is posted to the main thread, tagged with the item it belongs to,
// so a message of an item already replaced is dropped.
class GstStreamPlayer final : public QObject, public StreamPlayer {
    Q_OBJECT

public:
    GstStreamPlayer();
    ~GstStreamPlayer() override;

    void load(const QUrl& url) override;
    void unload() override;
    void play() override;
    void pause() override;
    void seek(double seconds) override;
    void setRate(double rate) override;
    [[nodiscard]] ReprisaMedia report() const override;
    [[nodiscard]] std::shared_ptr<FrameSource> frames() const override { return m_frames; }

    struct Link;

    // What the bus reported about item number `item`, on the main thread; reports of a replaced item are dropped.
    void onReady(quint64 item);
    void onFailed(quint64 item, const QString& text);
    void onBuffering(quint64 item, int percent);

private:
    void applyState();
    void seekNow(double seconds, double rate);
    void teardown();

    std::shared_ptr<FrameSource> m_frames;
    gst::GstRef<GstElement> m_pipeline;
    std::shared_ptr<Link> m_link;
    quint64 m_item = 0;
    ReprisaMedia::Item m_status = ReprisaMedia::Item::none;
    QString m_error;
    bool m_wantPlay = false;
    bool m_buffering = false;
    double m_rate = 1.0;
    std::optional<double> m_pendingSeek;
    QElapsedTimer m_pendingSince;
};

} // namespace lectrova
