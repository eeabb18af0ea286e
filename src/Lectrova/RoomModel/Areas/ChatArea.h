#pragma once

#include "Lectrova/Lists/ChatRow.h"
#include "Lectrova/RoomModel/Areas/RoomArea.h"
#include "LectrovaCore/Room/RecordList.h"
#include "LectrovaCore/Room/Records/AiChatDraft.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace lectrova {

// The room's chat, as the chat pane, the floating chat panel and the chat button show it.
class ChatArea : public lectrova::RoomArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A room's areas are made by the room.")
    // The messages in the room's order (ChatRow).
    Q_PROPERTY(lectrova::KeyedListModel* messages READ messages CONSTANT)
    // The replies the AI drafted for the moderators, in the room's order.
    Q_PROPERTY(lectrova::KeyedListModel* drafts READ drafts CONSTANT)
    // Whom the viewer's messages go to: a participant id, or empty for everyone.
    Q_PROPERTY(QString chatTo READ chatTo WRITE setChatTo NOTIFY chatToChanged)
    // How many messages the viewer has seen; the chat pane keeps it at the message count while open.
    Q_PROPERTY(int chatSeen READ chatSeen WRITE setChatSeen NOTIFY chatSeenChanged)
    Q_PROPERTY(int unreadChat READ unreadChat NOTIFY unreadChatChanged)
    Q_PROPERTY(int messageCount READ messageCount NOTIFY messageCountChanged)
    // "everyone", "hosts_only" or "disabled"; empty before the first snapshot.
    Q_PROPERTY(QString chatMode READ chatMode NOTIFY chatModeChanged)
    // The slow mode's seconds between messages, 0 when off; null while the room says nothing of it.
    Q_PROPERTY(QVariant cooldownSeconds READ cooldownSeconds NOTIFY cooldownSecondsChanged)
    // The AI assistant's setting: mode "off", "draft" or "auto"; audience "private" (also when unset) or "public".
    Q_PROPERTY(QString aiMode READ aiMode NOTIFY aiModeChanged)
    Q_PROPERTY(QString aiAudience READ aiAudience NOTIFY aiAudienceChanged)
    // The first pinned message; all empty when none is pinned.
    Q_PROPERTY(QString pinnedId READ pinnedId NOTIFY pinnedIdChanged)
    Q_PROPERTY(QString pinnedSender READ pinnedSender NOTIFY pinnedSenderChanged)
    Q_PROPERTY(QString pinnedBody READ pinnedBody NOTIFY pinnedBodyChanged)
    // The name of the private target while chatTo names someone in the roster; empty otherwise.
    Q_PROPERTY(QString privateTargetName READ privateTargetName NOTIFY privateTargetNameChanged)

public:
    explicit ChatArea(RoomModel& room);
    ~ChatArea() override;

    [[nodiscard]] KeyedListModel* messages() const;
    [[nodiscard]] KeyedListModel* drafts() const;
    [[nodiscard]] QString chatTo() const;
    void setChatTo(const QString& participantId);
    [[nodiscard]] int chatSeen() const;
    void setChatSeen(int seen);
    [[nodiscard]] int unreadChat() const;
    [[nodiscard]] int messageCount() const;
    [[nodiscard]] QString chatMode() const;
    [[nodiscard]] QVariant cooldownSeconds() const;
    [[nodiscard]] QString aiMode() const;
    [[nodiscard]] QString aiAudience() const;
    [[nodiscard]] QString pinnedId() const;
    [[nodiscard]] QString pinnedSender() const;
    [[nodiscard]] QString pinnedBody() const;
    [[nodiscard]] QString privateTargetName() const;

Q_SIGNALS:
    void chatToChanged();
    void chatSeenChanged();
    void unreadChatChanged();
    void messageCountChanged();
    void chatModeChanged();
    void cooldownSecondsChanged();
    void aiModeChanged();
    void aiAudienceChanged();
    void pinnedIdChanged();
    void pinnedSenderChanged();
    void pinnedBodyChanged();
    void privateTargetNameChanged();

private:
    void syncLists() override;
    [[nodiscard]] const RoomChatMessage* pinned() const;

    std::unique_ptr<RowListModel<ChatRow>> m_messages;
    std::unique_ptr<RowListModel<AiChatDraft>> m_drafts;
    // What the rows were made from.
    RecordList<RoomChatMessage> m_shownChat;
    QString m_shownOwnId;
    std::optional<QList<AiChatDraft>> m_shownDrafts;
    // Where pinned() last found the pinned message (-1: none) and in which chat: read again only when it changed.
    mutable RecordList<RoomChatMessage> m_pinnedOf;
    mutable std::optional<qsizetype> m_pinnedAt;
};

} // namespace lectrova
