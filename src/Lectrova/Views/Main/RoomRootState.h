#pragma once

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/Views/Bound/AppBound.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// What the room window shows: the room once one is joined, else the pre-join screen of the pending join, keyed on
// that join's ticket so that a newer join always gets a fresh screen.
class RoomRootState : public lectrova::AppBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(QString ticketKey READ ticketKey NOTIFY contentChanged)
    Q_PROPERTY(QVariant ticket READ ticket NOTIFY contentChanged)

public:
    enum class Content { Nothing, PreJoin, Room };
    Q_ENUM(Content)

    explicit RoomRootState(QObject* parent = nullptr);

    [[nodiscard]] Content content() const;
    // The pending ticket's id while the pre-join screen shows; empty otherwise.
    [[nodiscard]] QString ticketKey() const;
    // The pending ticket as the views hold it (a JoinTicket: id and info); null without one.
    [[nodiscard]] QVariant ticket() const;

Q_SIGNALS:
    void contentChanged();

private:
    void bind() override;
};

} // namespace lectrova
