#pragma once

#include "Lectrova/Lists/PropertyWatch.h"
#include "Lectrova/Lists/RecordRows.h"
#include "Lectrova/Lists/RowListModel.h"
#include "Lectrova/Presenters/Panes/ChatOptions.h"
#include "Lectrova/Presenters/Panes/ChatPane.h"
#include "Lectrova/Views/Panes/PaneBound.h"

#include <memory>

namespace lectrova {

// One message of the chat pane as its list holds it.
struct ChatLine {
    RoomChatMessage message;
    std::optional<QString> senderTooltip;
    bool underlined = false;
    std::optional<QString> badge;
    std::optional<QString> privately;
    QList<ChatPane::MenuItem> menu;

    static ChatLine of(const ChatPane::MessageRow& row);
    bool operator==(const ChatLine&) const = default;
};

// One choice of the options' "Send to": a participant, or everyone (no id).
struct ChatRecipient {
    QString id;
    QString title;
    bool operator==(const ChatRecipient&) const = default;
};

// The chat pane: the messages (kept row by row under their ids and made again only where the chat changed, so a new
// message adds one row and the reader's place stays), the pin, the composer's draft, the moderators' header, options
// and AI draft cards. While the pane is shown it keeps the room's count of seen messages up to date and asks the list
// to follow each new message.
class ChatPaneModel : public lectrova::PaneBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool moderator READ moderator NOTIFY moderatorChanged)
    // The moderators' header: "Everyone can chat" and the like; empty for others.
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // The pinned banner; pinnedId empty: none.
    Q_PROPERTY(QString pinnedId READ pinnedId NOTIFY pinnedIdChanged)
    Q_PROPERTY(QString pinnedText READ pinnedText NOTIFY pinnedTextChanged)
    Q_PROPERTY(bool canUnpin READ canUnpin NOTIFY canUnpinChanged)
    // Roles: key, senderName, senderTip (empty: plain text), underlined, badge, privately, body, hasMenu.
    Q_PROPERTY(lectrova::KeyedListModel* messages READ messages CONSTANT)
    // Roles: key, title, question, reply.
    Q_PROPERTY(lectrova::KeyedListModel* drafts READ drafts CONSTANT)
    Q_PROPERTY(QString empty READ empty NOTIFY emptyChanged)
    // "The host has turned chat off.": replaces the draft cards, the private target and the composer.
    Q_PROPERTY(QString chatOff READ chatOff NOTIFY chatOffChanged)
    // No chatOff text: the draft cards, the private target and the composer show.
    Q_PROPERTY(bool chatOn READ chatOn NOTIFY chatOnChanged)
    Q_PROPERTY(QString privateTarget READ privateTarget NOTIFY privateTargetChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY placeholderChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY draftChanged)
    Q_PROPERTY(bool showOptions READ showOptions WRITE setShowOptions NOTIFY showOptionsChanged)
    // The options popover: {whoCanChat, sendTo, slowMode, aiReplies, autoAudience (null while not automatic), note},
    // each picker {title, choices, selected}; sendTo's choices are the list `recipients`.
    Q_PROPERTY(QVariantMap options READ options NOTIFY optionsChanged)
    // The choices of the options' "Send to", everyone first and then the roster's participants, kept row by row so
    // that a join or a leave is one row. Roles: title.
    Q_PROPERTY(lectrova::KeyedListModel* recipients READ recipients CONSTANT)
    // The pane is on screen. While it is, every message counts as seen; a pane kept while its panel is hidden
    // leaves the new ones unread.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    // What an AI draft card's buttons do with the suggested reply.
    enum class DraftChoice { SendPrivately, SendToEveryone, Discard };
    Q_ENUM(DraftChoice)

public:
    // The options' pickers, as chooseOption names them.
    enum Option { WhoCanChat, SendTo, SlowMode, AiReplies, AutoAudience };
    Q_ENUM(Option)

    explicit ChatPaneModel(QObject* parent = nullptr);
    ~ChatPaneModel() override;

    [[nodiscard]] bool moderator() const { return m_moderator; }
    [[nodiscard]] QString status() const { return m_pane.status.value_or(QString()); }
    [[nodiscard]] QString pinnedId() const { return m_pane.pinned ? m_pane.pinned->id : QString(); }
    [[nodiscard]] QString pinnedText() const { return m_pane.pinned ? m_pane.pinned->text : QString(); }
    [[nodiscard]] bool canUnpin() const { return m_pane.pinned && m_pane.pinned->unpin; }
    [[nodiscard]] KeyedListModel* messages() const;
    [[nodiscard]] KeyedListModel* drafts() const;
    [[nodiscard]] KeyedListModel* recipients() const;
    [[nodiscard]] QString empty() const { return m_pane.empty.value_or(QString()); }
    [[nodiscard]] QString chatOff() const { return m_pane.chatOff.value_or(QString()); }
    [[nodiscard]] bool chatOn() const { return chatOff().isEmpty(); }
    [[nodiscard]] QString privateTarget() const { return m_pane.privateTarget.value_or(QString()); }
    [[nodiscard]] QString placeholder() const { return m_pane.placeholder; }
    [[nodiscard]] QString error() const { return m_pane.error.value_or(QString()); }
    [[nodiscard]] QString draft() const { return m_draft; }
    void setDraft(const QString& draft);
    [[nodiscard]] bool canSend() const { return ChatPane::canSend(m_draft); }
    [[nodiscard]] bool showOptions() const { return m_showOptions; }
    void setShowOptions(bool show);
    [[nodiscard]] QVariantMap options() const { return m_options; }

    [[nodiscard]] bool shown() const { return m_shown; }
    // Coming on screen counts every message so far as seen; the list is not moved.
    void setShown(bool shown);
    // The send button and Return.
    Q_INVOKABLE void send();
    // The sender's name: points the chat at the sender and asks for the composer's focus.
    Q_INVOKABLE void messageSender(const QString& messageId);
    // "Everyone" on the private-target row.
    Q_INVOKABLE void everyone();
    Q_INVOKABLE void unpinBanner();
    // A message's menu as it stands: [{item, text, destructive}]; empty: no menu.
    Q_INVOKABLE QVariantList menu(const QString& messageId) const;
    Q_INVOKABLE void choose(const QString& messageId, int item);
    Q_INVOKABLE void draftAction(const QString& draftId, lectrova::ChatPaneModel::DraftChoice choice);
    Q_INVOKABLE void chooseOption(int option, int index);

Q_SIGNALS:
    void moderatorChanged();
    void statusChanged();
    void pinnedIdChanged();
    void pinnedTextChanged();
    void canUnpinChanged();
    void emptyChanged();
    void chatOffChanged();
    void chatOnChanged();
    void privateTargetChanged();
    void placeholderChanged();
    void errorChanged();
    void optionsChanged();
    void draftChanged();
    void showOptionsChanged();
    void shownChanged();
    // The list shows its newest message at the bottom.
    void scrollToEnd();
    // The composer takes the keyboard focus.
    void focusComposer();

protected:
    void refresh() override;
    // The messages, the viewer, the private target and the recipients from the roster, the chat's settings and
    // drafts, and the last error.
    [[nodiscard]] RoomModel::Parts roomParts() const override
    {
        using Part = RoomModel::Part;
        return Part::chat | Part::me | Part::roster | Part::settings | Part::session;
    }

private:
    // What a message's row reads besides the message.
    struct RowInputs {
        bool moderator = false;
        QString ownId;
        QString chatTo;
        bool operator==(const RowInputs&) const = default;
    };

    // What the options popover reads of the room besides the recipients' list.
    struct OptionInputs {
        std::optional<qsizetype> sendTo; // the recipient chosen, by place in the list
        QString ownId;
        QString chatTo;
        QString chatMode;
        std::optional<qint64> chatCooldownSeconds;
        std::optional<AiChatSetting> aiChat;
        bool operator==(const OptionInputs&) const = default;
    };

    void syncMessages(const RoomFacts& facts);
    void syncOptions(const RoomFacts& facts);
    void syncRecipients(const RoomFacts& facts);
    [[nodiscard]] const RoomChatMessage* message(const QString& id) const;
    void notice(const QString& text) const;

    bool m_moderator = false;
    ChatPane m_pane;
    QVariantMap m_options;
    std::optional<OptionInputs> m_optionInputs;
    // The pinned banner as last read, for moderators or not, and from which chat.
    struct PinnedBanner {
        std::optional<ChatPane::Pinned> banner;
        bool unpinFor = false;
    };
    std::optional<PinnedBanner> m_pinned;
    RecordList<RoomChatMessage> m_pinnedChat;
    // The roster the recipients were made from, and the viewer then; none without a snapshot.
    RecordList<RoomParticipant> m_recipientRoster;
    std::optional<QString> m_recipientsOwnId;
    std::unique_ptr<RowListModel<ChatLine>> m_messages;
    std::unique_ptr<RowListModel<AiChatDraft>> m_drafts;
    std::unique_ptr<RowListModel<ChatRecipient>> m_recipients;
    // What the message rows were made from.
    RecordList<RoomChatMessage> m_shownChat;
    RowInputs m_shownInputs;
    PropertyWatch m_watch;
    QString m_draft;
    bool m_showOptions = false;
    bool m_shown = false;
    // The number of messages the list follows; none while the room has no snapshot.
    std::optional<qsizetype> m_watched;
};

} // namespace lectrova
