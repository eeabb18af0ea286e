#pragma once

#include "Lectrova/Views/Room/RoomBarBound.h"

#include <QString>
#include <QVariantList>

namespace lectrova {

// The top bar's layout menu: the viewer's own layout, and for moderators forcing it on everybody else.
class LayoutMenuModel : public lectrova::RoomBarBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY menuChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY menuChanged)
    // A forced layout holds this viewer: the menu does not open.
    Q_PROPERTY(bool forced READ forced NOTIFY menuChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY menuChanged)
    // [{layout, text}], in menu order.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY menuChanged)
    // "Force this layout for everyone" or "Stop forcing layout"; empty for non-moderators.
    Q_PROPERTY(QString forceText READ forceText NOTIFY menuChanged)

public:
    using RoomBarBound::RoomBarBound;

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString icon() const { return m_icon; }
    [[nodiscard]] bool forced() const { return m_forced; }
    [[nodiscard]] QString tooltip() const { return m_tooltip; }
    [[nodiscard]] QVariantList entries() const { return m_entries; }
    [[nodiscard]] QString forceText() const { return m_forceText; }

    // Picks the layout for this window only.
    Q_INVOKABLE void choose(const QString& layout);
    // Sends the force (or stop) command the menu offers now.
    Q_INVOKABLE void force();

Q_SIGNALS:
    void menuChanged();

protected:
    void refresh() override;
    // The viewer's role and the forced layout.
    [[nodiscard]] RoomModel::Parts roomParts() const override
    {
        return RoomModel::Part::me | RoomModel::Part::settings;
    }

private:
    QString m_title;
    QString m_icon;
    bool m_forced = false;
    QString m_tooltip;
    QVariantList m_entries;
    QString m_forceText;
};

} // namespace lectrova
