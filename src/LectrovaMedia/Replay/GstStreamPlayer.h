#pragma once

#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Replay/StreamPlayer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace lectrova {

class FrameSource;

// The stream player over one playbin3 per item: pictures through an application sink into the frame source, sound
// through scaletempo to the sound server (or nowhere, with the same clock, when there is none). The pipeline's bus
// is read on the posting thread and what matters is posted to the main thread, tagged with the item it belongs to,
// so a message of an item already replaced is dropped.
//
// A seek of a playing video aims where the video will stand once the new part is fetched and decoded (as far ahead
// as the last seek took, with room to spare), holds the picture there and plays when the shared position catches
// up: every player lands on the same frame at the same moment however slow its fetch was. A seek that lands behind
// all the same is sent again, ahead of the new position.
class GstStreamPlayer final : public QObject, public StreamPlayer {
    Q_OBJECT

public:
    explicit GstStreamPlayer(std::chrono::milliseconds loadLimit = std::chrono::seconds(10));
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
    // `text` is what the viewer reads (empty: the replay's own failure text); `reason` goes to the log.
    void onFailed(quint64 item, const QString& text, const QString& reason = {});
    void onBuffering(quint64 item, int percent);

    // A seek closer than this to where the player stands is not sent: a flushing seek fetches the part again and
    // stops the picture for longer than the step it would correct.
    static constexpr double seekSkip = 0.1;
    // How near a position must be to count as standing at the aim, or still where the seek left.
    static constexpr double landingSlack = 0.25;

private:
    void applyState();
    void applyRate();
    void seekNow();
    void landed();
    void teardown();
    void forgetSeek();
    [[nodiscard]] bool settled() const;
    [[nodiscard]] double position() const;
    // Where the video asked for by the last seek stands now: it moves on at normal speed while told to play.
    [[nodiscard]] double sharedPosition() const;
    [[nodiscard]] qint64 nowMs() const { return m_clock.elapsed(); }

    std::shared_ptr<FrameSource> m_frames;
    gst::GstRef<GstElement> m_pipeline;
    std::shared_ptr<Link> m_link;
    quint64 m_item = 0;
    ReprisaMedia::Item m_status = ReprisaMedia::Item::none;
    QString m_error;
    bool m_wantPlay = false;
    bool m_buffering = false;
    double m_rate = 1.0; // asked for
    double m_pipelineRate = 1.0; // in effect
    QElapsedTimer m_clock;

    // The last seek asked for: where the video stood, and when.
    std::optional<double> m_seekTarget;
    qint64 m_seekAskedMs = 0;
    bool m_seekPending = false; // asked before the item was ready
    bool m_seeking = false; // sent and not landed yet
    bool m_seekDecoded = false; // the pipeline has its first picture at the aim
    qint64 m_seekSentMs = 0;
    double m_aim = 0; // where the pipeline was sent
    double m_seekFrom = 0; // where it stood then; not a number when that could not be read
    int m_chases = 0; // seeks sent again because the last one landed behind
    double m_lead = 0.5; // seconds to aim ahead of a playing video
    bool m_holding = false; // landed ahead: the picture waits for the shared position
    QTimer m_hold;
    // An item not ready to play within the load limit fails: a server that trickles the video would keep the
    // viewer on a spinner for ever.
    QTimer m_loadWatch;

    // The stall watch: the last position seen and when it last moved while the player was told to play.
    mutable double m_lastSeen = 0;
    mutable bool m_seen = false;
    mutable qint64 m_movedMs = 0;
};

} // namespace lectrova
