#pragma once

#include "Lectrova/Views/Bound/RoomBound.h"

#include <QTimer>
#include <QVariant>

namespace lectrova {

// The seconds left before a poll with a timer closes, read from the room's clock once a second while shown.
class PollClock : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    // Milliseconds since 1970, as the poll carries it.
    Q_PROPERTY(QVariant closesAt READ closesAt WRITE setClosesAt NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool urgent READ urgent NOTIFY changed)

public:
    explicit PollClock(QObject* parent = nullptr);

    [[nodiscard]] QVariant closesAt() const { return m_closesAt; }
    void setClosesAt(const QVariant& closesAt);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] bool urgent() const { return m_urgent; }

    // Reads the clock again; the timer calls it every second.
    Q_INVOKABLE void tick();

Q_SIGNALS:
    void changed();

protected:
    void bind() override { tick(); }

private:
    QVariant m_closesAt;
    QString m_text;
    bool m_urgent = false;
    QTimer m_timer;
};

} // namespace lectrova
