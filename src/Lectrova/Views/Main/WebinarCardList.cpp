/*
 * Serves the home page's cards to QML. The rows hold only the webinars: pills, facts and stripe
 * are worked out in data() from the item and m_now on each read, so a setter stores its value and
 * reports the roles that depend on it.
 */
#include "Lectrova/Views/Main/WebinarCardList.h"

#include "Lectrova/Presenters/Main/WebinarCard.h"

#include <QColor>
#include <QVariantMap>

namespace lectrova {

WebinarCardList::WebinarCardList(QObject* parent)
    : QAbstractListModel(parent)
    , m_now(QDateTime::currentDateTimeUtc())
{
}

int WebinarCardList::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a card, and a card has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant WebinarCardList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size()) {
        return {};
    }
    const WebinarListItem& item = m_items.at(index.row());
    switch (role) {
    case IdRole: return item.id;
    case TitleRole: return item.title;
    case PillsRole: {
        QVariantList pills;
        for (const auto& pill : WebinarCard::pills(item, m_now)) {
            pills.append(QVariantMap {
                { QStringLiteral("text"), pill.text },
                { QStringLiteral("fg"), pill.fg },
                { QStringLiteral("bg"), pill.bg },
            });
        }
        return pills;
    }
    case FactsRole: return WebinarCard::facts(item, m_now);
    case StripeRole: return WebinarCard::stripe(item, m_now).value_or(QColor(Qt::transparent));
    case InviteRole: return item.registrationUrl.has_value();
    case StartTitleRole: return WebinarCard::startTitle(item);
    case StartToneRole: return WebinarCard::startTone(item);
    // An empty m_starting means that no start is running; the first test keeps it from matching an
    // item with an empty id.
    case SpinningRole: return !m_starting.isEmpty() && m_starting == item.id;
    default: return {};
    }
}

QHash<int, QByteArray> WebinarCardList::roleNames() const
{
    return {
        { IdRole, "itemId" },
        { TitleRole, "title" },
        { PillsRole, "pills" },
        { FactsRole, "facts" },
        { StripeRole, "stripe" },
        { InviteRole, "hasInvite" },
        { StartTitleRole, "startTitle" },
        { StartToneRole, "startTone" },
        { SpinningRole, "spinning" },
    };
}

void WebinarCardList::setItems(const QList<WebinarListItem>& items)
{
    // A reset makes views drop their cards and build them anew, so an unchanged list must not
    // cause one.
    if (items == m_items) {
        return;
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

void WebinarCardList::setNow(const QDateTime& now)
{
    m_now = now;
    // These are the roles that data() works out from m_now; another role that reads it has to be
    // added here, or its cards keep the old text.
    changedAll({ PillsRole, FactsRole, StripeRole });
}

void WebinarCardList::setStarting(const QString& id)
{
    if (id != m_starting) {
        m_starting = id;
        changedAll({ SpinningRole });
    }
}

// The pointer leads into m_items and holds only until the next setItems(); an unknown id gives
// null.
const WebinarListItem* WebinarCardList::item(const QString& id) const
{
    for (const auto& item : m_items) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

void WebinarCardList::changedAll(const QList<int>& roles)
{
    // Three cards report rows 0 to 2; an empty list would ask for row -1, which is no valid index.
    if (!m_items.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), roles);
    }
}

} // namespace lectrova
