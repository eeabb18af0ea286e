#pragma once

#include "Lectrova/Lists/PropertyWatch.h"
#include "Lectrova/Lists/RowListModel.h"
#include "Lectrova/Presenters/Room/TopBar.h"
#include "Lectrova/Views/Room/RoomViewBound.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lectrova {

// The top bar of the room window as drawn at the last change of the room or tick of the room view's clock: the
// title and its popover, the status pills, the role badge and the moderators' buttons, whose commands are the ones
// judged when the bar was drawn.
class TopBarModel : public lectrova::RoomViewBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // One row under each kind, so the clock's tick changes one row; roles: kind ("elapsed" | "recording" | "live" |
    // "onAir" | "backstage" | "broadcastPaused"), label.
    Q_PROPERTY(lectrova::KeyedListModel* pills READ pills CONSTANT)
    // Empty for attendees.
    Q_PROPERTY(QString roleBadge READ roleBadge NOTIFY roleBadgeChanged)
    Q_PROPERTY(bool controlsButton READ controlsButton NOTIFY controlsButtonChanged)
    Q_PROPERTY(bool controlsOpen READ controlsOpen NOTIFY controlsOpenChanged)
    // Each {text, icon, tooltip, look: "gradient" | "light" | "danger" | "translucent"}.
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY buttonsChanged)
    Q_PROPERTY(QString hostedBy READ hostedBy NOTIFY hostedByChanged)
    // Invalid when the join names no readable time.
    Q_PROPERTY(QDateTime scheduledAt READ scheduledAt NOTIFY scheduledAtChanged)

public:
    explicit TopBarModel(QObject* parent = nullptr);
    ~TopBarModel() override;

    [[nodiscard]] QString title() const { return m_bar.title; }
    [[nodiscard]] KeyedListModel* pills() const { return m_pills.get(); }
    [[nodiscard]] QString roleBadge() const { return m_bar.roleBadge.value_or(QString()); }
    [[nodiscard]] bool controlsButton() const { return m_bar.controlsButton; }
    [[nodiscard]] bool controlsOpen() const { return m_bar.controlsOpen; }
    [[nodiscard]] QVariantList buttons() const;
    [[nodiscard]] QString hostedBy() const { return m_info.hostedBy.value_or(QString()); }
    [[nodiscard]] QDateTime scheduledAt() const { return m_info.scheduledAt.value_or(QDateTime()); }

    // Sends the command of the button at `index` as the bar showed it.
    Q_INVOKABLE void press(int index);

Q_SIGNALS:
    void titleChanged();
    void roleBadgeChanged();
    void controlsButtonChanged();
    void controlsOpenChanged();
    void buttonsChanged();
    void hostedByChanged();
    void scheduledAtChanged();

protected:
    void bind() override;
    [[nodiscard]] QList<ViewSignal> viewSignals() const override;
    void viewMoved() override { refresh(); }

private:
    void refresh();

    TopBar m_bar;
    TopBar::Info m_info;
    std::unique_ptr<RowListModel<TopBar::Pill>> m_pills;
    // Tells each property that changed, and only those.
    PropertyWatch m_watch { *this, {}, PropertyWatch::First::tellAll };
};

} // namespace lectrova
