#pragma once

#include "Lectrova/Lists/PropertyWatch.h"
#include "Lectrova/Views/Bound/RoomBound.h"

#include <QString>

namespace lectrova {

// Which side of the polls the viewer gets, what the attendee side lists, and whether (and how high) the poll card
// floats over the stage while the room view shows `panel` ("people", "chat", "qna", "polls", "controls" or "").
class PollPaneModel : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    // Hosts and co-hosts run the polls; everybody else answers them.
    Q_PROPERTY(bool console READ console NOTIFY consoleChanged)
    Q_PROPERTY(bool setCard READ setCard NOTIFY setCardChanged)
    Q_PROPERTY(bool pollCard READ pollCard NOTIFY pollCardChanged)
    // "No poll is running right now." when neither card shows; empty otherwise.
    Q_PROPERTY(QString empty READ empty NOTIFY emptyChanged)
    // The current set's and poll's ids: a card is made afresh for another instance.
    Q_PROPERTY(QString setId READ setId NOTIFY setIdChanged)
    Q_PROPERTY(QString pollId READ pollId NOTIFY pollIdChanged)
    Q_PROPERTY(QString panel READ panel WRITE setPanel NOTIFY panelChanged)
    // The floating card's height; 0 while it is not shown.
    Q_PROPERTY(double floatingHeight READ floatingHeight NOTIFY floatingHeightChanged)

public:
    explicit PollPaneModel(QObject* parent = nullptr);

    [[nodiscard]] bool console() const { return m_console; }
    [[nodiscard]] bool setCard() const { return m_setCard; }
    [[nodiscard]] bool pollCard() const { return m_pollCard; }
    [[nodiscard]] QString empty() const { return m_empty; }
    [[nodiscard]] QString setId() const { return m_setId; }
    [[nodiscard]] QString pollId() const { return m_pollId; }
    [[nodiscard]] QString panel() const { return m_panel; }
    void setPanel(const QString& panel);
    [[nodiscard]] double floatingHeight() const { return m_floatingHeight; }

Q_SIGNALS:
    void consoleChanged();
    void setCardChanged();
    void pollCardChanged();
    void emptyChanged();
    void setIdChanged();
    void pollIdChanged();
    void panelChanged();
    void floatingHeightChanged();

protected:
    void bind() override;

private:
    void refresh();

    bool m_console = false;
    bool m_setCard = false;
    bool m_pollCard = false;
    QString m_empty;
    QString m_setId;
    QString m_pollId;
    QString m_panel;
    double m_floatingHeight = 0;
    // Tells each property that changed, and only those.
    PropertyWatch m_watch { *this, {}, PropertyWatch::First::tellAll };
};

} // namespace lectrova
