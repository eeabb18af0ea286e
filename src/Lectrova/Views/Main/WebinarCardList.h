#pragma once

#include "LectrovaCore/Records/WebinarListItem.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// The home page's cards, one row per upcoming webinar in the service's order, each as it reads at the list's
// current moment: pills, facts, stripe and start button.
class WebinarCardList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home page owns its cards")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        PillsRole,
        FactsRole,
        StripeRole, // a colour, transparent for no stripe
        InviteRole, // whether there is an invitation link to copy
        StartTitleRole,
        StartToneRole,
        SpinningRole, // this card's start is running
    };

    explicit WebinarCardList(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setItems(const QList<WebinarListItem>& items);
    void setNow(const QDateTime& now);
    void setStarting(const QString& id);
    [[nodiscard]] const WebinarListItem* item(const QString& id) const;

private:
    void changedAll(const QList<int>& roles);

    QList<WebinarListItem> m_items;
    QDateTime m_now;
    QString m_starting;
};

} // namespace lectrova
