#include "Lectrova/Lists/ChatRow.h"

#include "Lectrova/Lists/RoomRole.h"

namespace lectrova {

std::unique_ptr<RowListModel<ChatRow>> ChatRow::makeModel(QObject* parent)
{
    using R = ChatRow;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.message.id; },
        QList<RowListModel<R>::Role> {
            { "id", [](const R& r) { return QVariant(r.message.id); } },
            { "senderId", [](const R& r) { return QVariant(r.message.senderId.value_or(QString())); } },
            { "senderName", [](const R& r) { return QVariant(r.message.senderName); } },
            { "senderRole", [](const R& r) { return QVariant(RoomRole::of(r.message.senderRole)); } },
            { "badge", [](const R& r) { return QVariant(RoomRole::badge(r.message.senderRole)); } },
            { "body", [](const R& r) { return QVariant(r.message.body); } },
            { "pinned", [](const R& r) { return QVariant(r.message.isPinned.value_or(false)); } },
            { "toName", [](const R& r) { return QVariant(r.message.toName.value_or(QString())); } },
            { "privateMessage", [](const R& r) { return QVariant(r.message.toId.has_value()); } },
            { "own", [](const R& r) { return QVariant(r.own); } },
            { "createdAt", [](const R& r) { return QVariant(r.message.createdAt); } },
        },
        parent);
}

} // namespace lectrova
