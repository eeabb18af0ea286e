#pragma once

#include "Lectrova/Presenters/Room/RoomViewState.h"
#include "Lectrova/Views/Bound/RoomBound.h"

#include <QDateTime>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// What the room window remembers while it is shown (the open pane, the pending confirmation, captions, the chosen
// layout and the pinned participant), shared by the top bar, the stage, the side panel and the control bar.
// Panes are named "people", "chat", "qna", "polls" and "controls"; an empty name is none. Confirmations are
// "leave", "end" and "remove" (with the participant's id). While it holds a room it answers the room's requests
// (leave or end, remove someone, open the chat) and moves `now` on once a second, from the room's clock.
class RoomViewModel : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(lectrova::RoomViewModel::Pane pane READ pane NOTIFY panelChanged)
    // A side pane is open.
    Q_PROPERTY(bool paneOpen READ paneOpen NOTIFY panelChanged)
    Q_PROPERTY(QString ask READ ask NOTIFY askChanged)
    Q_PROPERTY(QString askParticipantId READ askParticipantId NOTIFY askChanged)
    Q_PROPERTY(QString askParticipantName READ askParticipantName NOTIFY askChanged)
    Q_PROPERTY(bool captionsOn READ captionsOn NOTIFY captionsOnChanged)
    Q_PROPERTY(QString layout READ layout NOTIFY layoutChanged)
    Q_PROPERTY(QString activeLayout READ activeLayout NOTIFY activeLayoutChanged)
    Q_PROPERTY(QString pinned READ pinned NOTIFY pinnedChanged)
    Q_PROPERTY(bool showInfo READ showInfo WRITE setShowInfo NOTIFY showInfoChanged)
    Q_PROPERTY(bool showRecord READ showRecord WRITE setShowRecord NOTIFY showRecordChanged)
    // The room view's clock: the room clock's time at the last tick.
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // The viewer is not an attendee: the bar offers microphone, camera and share.
    Q_PROPERTY(bool canPublish READ canPublish NOTIFY canPublishChanged)
    // The room's status is "live"; false before the first snapshot.
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)
    // The preference "display.timer": the top bar shows the elapsed time.
    Q_PROPERTY(bool showTimer READ showTimer NOTIFY showTimerChanged)

public:
    // The side panes as QML names them; None when no pane is open.
    enum class Pane { None, People, Chat, Qna, Polls, Controls };
    Q_ENUM(Pane)

    explicit RoomViewModel(QObject* parent = nullptr);

    [[nodiscard]] QString panel() const;
    [[nodiscard]] Pane pane() const { return paneOf(m_state.panel); }
    [[nodiscard]] bool paneOpen() const { return m_state.panel.has_value(); }
    [[nodiscard]] QString ask() const;
    [[nodiscard]] QString askParticipantId() const;
    [[nodiscard]] QString askParticipantName() const;
    [[nodiscard]] bool captionsOn() const { return m_state.captionsOn; }
    [[nodiscard]] QString layout() const { return m_state.layout; }
    [[nodiscard]] QString activeLayout() const { return m_activeLayout; }
    [[nodiscard]] QString pinned() const { return m_state.pinned.value_or(QString()); }
    [[nodiscard]] bool showInfo() const { return m_state.showInfo; }
    [[nodiscard]] bool showRecord() const { return m_state.showNoRecord; }
    void setShowInfo(bool show);
    void setShowRecord(bool show);
    [[nodiscard]] QDateTime now() const { return m_now; }
    [[nodiscard]] bool canPublish() const { return m_canPublish; }
    [[nodiscard]] bool live() const { return m_live; }
    [[nodiscard]] bool showTimer() const { return m_showTimer; }

    // Moves `now` to the room clock's time; the one-second clock calls it.
    Q_INVOKABLE void tick();
    // How often the clock ticks.
    static constexpr int tickMs = 1000;

    // The plain value the room's rules read, for C++ types that share this view's state.
    [[nodiscard]] const RoomViewState& state() const { return m_state; }

    // Opens the named pane in place of any other, or closes it when it is the open one.
    Q_INVOKABLE void toggle(const QString& panel);
    Q_INVOKABLE void open(const QString& panel);
    Q_INVOKABLE void togglePane(lectrova::RoomViewModel::Pane pane);
    Q_INVOKABLE void closePanel();
    Q_INVOKABLE void toggleCaptions();
    Q_INVOKABLE void chooseLayout(const QString& layout);
    Q_INVOKABLE void togglePin(const QString& participantId);
    Q_INVOKABLE void askLeave();
    Q_INVOKABLE void askEnd();
    Q_INVOKABLE void askRemove(const QString& participantId);
    Q_INVOKABLE void dismissAsk();

    [[nodiscard]] static std::optional<RoomPanel> panelNamed(const QString& name);
    [[nodiscard]] static QString nameOf(RoomPanel panel);
    [[nodiscard]] static Pane paneOf(std::optional<RoomPanel> panel);
    [[nodiscard]] static std::optional<RoomPanel> panelOf(Pane pane);

Q_SIGNALS:
    void panelChanged();
    void askChanged();
    void captionsOnChanged();
    void layoutChanged();
    void activeLayoutChanged();
    void pinnedChanged();
    void showInfoChanged();
    void showRecordChanged();
    void nowChanged();
    void canPublishChanged();
    void liveChanged();
    void showTimerChanged();

protected:
    void bind() override;

private:
    void setAsk(std::optional<RoomAsk> ask);
    void refreshActiveLayout();
    void refreshRoom();
    void refreshShowTimer();

    RoomViewState m_state;
    QString m_activeLayout = m_state.layout;
    bool m_started = false; // the layout preference is read once, from the first room handed over
    QDateTime m_now = QDateTime::currentDateTimeUtc();
    bool m_canPublish = false;
    bool m_live = false;
    bool m_showTimer = true;
    QTimer m_clock;
};

} // namespace lectrova
