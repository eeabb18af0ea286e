#pragma once

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace lectrova {

class FrameTap;
class StageTrack;

// The picture side of the stage recording: what the stage shows (the shared screen, the people with their names)
// laid out on a 1280 × 720 canvas from the latest frame of each track, with name tags. The recorder owns one and
// uses it from its own thread only; the taps take frames on the tracks' threads.
class StagePicture {
public:
    struct Person {
        QString name;
        std::shared_ptr<StageTrack> track; // absent when the person shows no video
    };
    // What the stage holds: the shared screen and the people in stage order.
    struct Scene {
        std::shared_ptr<StageTrack> screen;
        std::vector<Person> people;
    };

    static constexpr int width = 1280;
    static constexpr int height = 720;

    StagePicture();
    ~StagePicture();
    StagePicture(const StagePicture&) = delete;
    StagePicture& operator=(const StagePicture&) = delete;

    // Keeps a tap on every track of the scene, reusing the taps of tracks already shown.
    void setScene(const Scene& scene);
    // Detaches every tap from its track and forgets them (the name tags stay cached).
    void detachAll();

    // The stage as it is now, on a new opaque picture of 1280 × 720.
    [[nodiscard]] QImage picture();
    // The same, drawn over the whole of `canvas` (which must be 1280 × 720).
    void render(QImage& canvas);

    // A name tag: the text in white on a rounded dark plate, drawn once per size and text.
    [[nodiscard]] QImage tag(const QString& text, double size);
    [[nodiscard]] static QString tagKey(const QString& text, double size);

    // Where people go without a screen picture (picture coordinates, origin top left), for 1 to 4 people.
    [[nodiscard]] static std::vector<QRectF> tiles(int people);
    // The one person shown beside a screen picture.
    [[nodiscard]] static QRectF screenPersonBox() { return QRectF(1008, 16, 256, 144); }
    [[nodiscard]] static QColor groundColour();

    // For checks: the taps in use and the cached tags.
    [[nodiscard]] const FrameTap* screenTap() const { return m_screenTap.get(); }
    [[nodiscard]] std::vector<const FrameTap*> personTaps() const;
    [[nodiscard]] const QHash<QString, QImage>& tags() const { return m_tags; }

private:
    struct Entry {
        QString name;
        std::shared_ptr<FrameTap> tap;
    };
    void drawTag(QPainter& painter, const QString& name, double size, const QRectF& box);

    std::unique_ptr<FrameTap> m_screenTap;
    std::vector<Entry> m_taps;
    QHash<QString, QImage> m_tags;
};

} // namespace lectrova
