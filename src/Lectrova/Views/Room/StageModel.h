#pragma once

#include "Lectrova/Lists/PropertyWatch.h"
#include "Lectrova/Lists/RowListModel.h"
#include "Lectrova/Presenters/Room/Stage.h"
#include "Lectrova/Presenters/Room/StageLayout.h"
#include "Lectrova/Presenters/Room/StagePlacement.h"
#include "Lectrova/Views/Room/RoomViewBound.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lectrova {

// One presenter's tile on the live stage: who, where, and how it is drawn.
struct StageTileRow {
    RoomParticipant participant;
    QRectF rect;
    bool shown = false; // the arrangement places this presenter
    bool compact = false;
    bool pinned = false;
    bool me = false;
    bool muted = false;
    bool mirrored = false; // the own camera while "video.mirror" is on

    bool operator==(const StageTileRow&) const = default;
};

// What the stage shows at each moment: the screen of the room's life it is in (ended, joining, replay, waiting, the
// live stage), its banners, and on the live stage every presenter's tile with its place in the space the view
// reports. Each presenter keeps one row, and so one tile and one picture, for as long as they present; a change of
// layout or roster moves and hides tiles rather than making new ones.
class StageModel : public lectrova::RoomViewBound {
    Q_OBJECT
    QML_ELEMENT
    // The space of the live stage (inside its padding), as the view lays it out.
    Q_PROPERTY(qreal areaWidth READ areaWidth WRITE setAreaWidth NOTIFY areaChanged)
    Q_PROPERTY(qreal areaHeight READ areaHeight WRITE setAreaHeight NOTIFY areaChanged)

    Q_PROPERTY(lectrova::StageModel::MainScreen main READ main NOTIFY mainChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString hostedBy READ hostedBy NOTIFY hostedByChanged)
    // The room is over for this viewer: the floating layers over the stage take no clicks.
    Q_PROPERTY(bool inert READ inert NOTIFY inertChanged)
    // The yellow pill while the link reconnects; empty otherwise.
    Q_PROPERTY(QString reconnect READ reconnect NOTIFY reconnectChanged)
    // The video-ending banner; `ending` empty hides it.
    Q_PROPERTY(QString ending READ ending NOTIFY endingChanged)
    Q_PROPERTY(QString endingThen READ endingThen NOTIFY endingThenChanged)
    Q_PROPERTY(bool endingGoLive READ endingGoLive NOTIFY endingGoLiveChanged)

    Q_PROPERTY(lectrova::StageModel::Arrangement arrangement READ arrangement NOTIFY arrangementChanged)
    Q_PROPERTY(lectrova::KeyedListModel* tiles READ tiles CONSTANT)
    Q_PROPERTY(QString more READ more NOTIFY moreChanged)
    Q_PROPERTY(qreal moreX READ moreX NOTIFY moreXChanged)
    Q_PROPERTY(qreal moreY READ moreY NOTIFY moreYChanged)
    Q_PROPERTY(QString sharerId READ sharerId NOTIFY sharerIdChanged)
    Q_PROPERTY(QString sharingText READ sharingText NOTIFY sharingTextChanged)
    Q_PROPERTY(bool ownShare READ ownShare NOTIFY ownShareChanged)
    Q_PROPERTY(QString pauseText READ pauseText NOTIFY pauseTextChanged)
    // For a lone presenter who does not broadcast yet; empty otherwise.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // The preference "display.names": names on tiles that show a picture.
    Q_PROPERTY(bool names READ names NOTIFY namesChanged)

public:
    // What fills the stage; the names QML reads start with a capital.
    enum class MainScreen { Ended, Joining, LiveWithMonitor, Replay, Live, Waiting };
    Q_ENUM(MainScreen)
    // How the live stage places its tiles.
    enum class Arrangement { Empty, SharedScreen, Gallery, MainTile };
    Q_ENUM(Arrangement)

    explicit StageModel(QObject* parent = nullptr);

    [[nodiscard]] qreal areaWidth() const { return m_area.width(); }
    void setAreaWidth(qreal width);
    [[nodiscard]] qreal areaHeight() const { return m_area.height(); }
    void setAreaHeight(qreal height);

    [[nodiscard]] MainScreen main() const;
    [[nodiscard]] QString title() const { return m_content.title; }
    [[nodiscard]] QString message() const { return m_content.message.value_or(QString()); }
    [[nodiscard]] QString hostedBy() const { return m_content.hostedBy.value_or(QString()); }
    [[nodiscard]] bool inert() const { return m_content.main == Stage::Main::ended; }
    [[nodiscard]] QString reconnect() const { return m_reconnect.value_or(QString()); }
    [[nodiscard]] QString ending() const { return m_ending ? m_ending->countdown : QString(); }
    [[nodiscard]] QString endingThen() const { return m_ending ? m_ending->then : QString(); }
    [[nodiscard]] bool endingGoLive() const { return m_ending && m_ending->goLive; }
    [[nodiscard]] Arrangement arrangement() const;
    [[nodiscard]] KeyedListModel* tiles() const { return m_tiles.get(); }
    [[nodiscard]] QString more() const { return m_placement.more.value_or(QString()); }
    [[nodiscard]] qreal moreX() const { return m_placement.moreTop.x(); }
    [[nodiscard]] qreal moreY() const { return m_placement.moreTop.y(); }
    [[nodiscard]] QString sharerId() const;
    [[nodiscard]] QString sharingText() const;
    [[nodiscard]] bool ownShare() const;
    [[nodiscard]] QString pauseText() const;
    [[nodiscard]] QString notice() const { return m_layout.notice.value_or(QString()); }
    [[nodiscard]] bool names() const { return m_names; }

    // "Go live now" under the video-ending countdown.
    Q_INVOKABLE void goLive();

Q_SIGNALS:
    void areaChanged();
    void mainChanged();
    void titleChanged();
    void messageChanged();
    void hostedByChanged();
    void inertChanged();
    void reconnectChanged();
    void endingChanged();
    void endingThenChanged();
    void endingGoLiveChanged();
    void arrangementChanged();
    void moreChanged();
    void moreXChanged();
    void moreYChanged();
    void sharerIdChanged();
    void sharingTextChanged();
    void ownShareChanged();
    void pauseTextChanged();
    void noticeChanged();
    void namesChanged();

protected:
    void bind() override;
    [[nodiscard]] QList<ViewSignal> viewSignals() const override;
    void viewMoved() override { refresh(); }

private:
    void refresh();
    void readPrefs();

    QSizeF m_area;
    Stage::Content m_content;
    std::optional<QString> m_reconnect;
    std::optional<Stage::VideoEnding> m_ending;
    StageLayout m_layout;
    StagePlacement m_placement;
    bool m_names = true;
    // "video.mirror" and "display.names" as last told.
    bool m_mirrorPref = true;
    bool m_namesPref = true;
    std::unique_ptr<RowListModel<StageTileRow>> m_tiles;
    // Tells each property that changed, and only those.
    PropertyWatch m_watch { *this, { "areaWidth", "areaHeight" }, PropertyWatch::First::tellAll };
};

} // namespace lectrova
