/*
 * Turns the room's state into the chat pane's rows, banner, options and texts, and the pane's
 * clicks into room commands. refresh() takes one set of facts and updates the parts in turn; the
 * sync methods compare what a part was last made from with what is there now, so that unchanged
 * parts are left alone. The actions look up messages and drafts in the rows on display but do not
 * change those rows: a change shows once the room's state comes back through refresh(). Without a
 * room nothing is sent.
 */
#include "Lectrova/Views/Panes/ChatPaneModel.h"

#include "LectrovaCore/Room/RoomCommand.h"

namespace lectrova {

namespace {

QVariant text(const std::optional<QString>& value)
{
    // An absent value reaches the page as an empty string, so a QML text binding gets a string and
    // not undefined.
    return value.value_or(QString());
}

const QString leftText = QStringLiteral("That person has left the webinar. Your private message was not sent.");
const QString notSentText = QStringLiteral("Your message was not sent: the room is not connected.");

std::unique_ptr<RowListModel<ChatLine>> lineModel()
{
    using R = ChatLine;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.message.id; },
        QList<RowListModel<R>::Role> {
            { "key", [](const R& r) { return QVariant(r.message.id); } },
            { "senderName", [](const R& r) { return QVariant(r.message.senderName); } },
            { "senderTip", [](const R& r) { return text(r.senderTooltip); } },
            { "underlined", [](const R& r) { return QVariant(r.underlined); } },
            { "badge", [](const R& r) { return text(r.badge); } },
            { "privately", [](const R& r) { return text(r.privately); } },
            { "body", [](const R& r) { return QVariant(r.message.body); } },
            { "hasMenu", [](const R& r) { return QVariant(!r.menu.isEmpty()); } },
        });
}

std::unique_ptr<RowListModel<AiChatDraft>> draftModel()
{
    using R = AiChatDraft;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.id; },
        QList<RowListModel<R>::Role> {
            { "key", [](const R& r) { return QVariant(r.id); } },
            { "title", [](const R& r) { return QVariant(ChatPane::draftTitle(r)); } },
            { "question", [](const R& r) { return QVariant(r.question); } },
            { "reply", [](const R& r) { return QVariant(r.reply); } },
        });
}

std::unique_ptr<RowListModel<ChatRecipient>> recipientModel()
{
    using R = ChatRecipient;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.id; },
        QList<RowListModel<R>::Role> {
            { "title", [](const R& r) { return QVariant(r.title); } },
        });
}

ChatPane::DraftChoice draftChoice(ChatPaneModel::DraftChoice choice)
{
    // Discard leaves the switch by break, so a number outside the enum also ends as discard.
    switch (choice) {
    case ChatPaneModel::DraftChoice::SendPrivately: return ChatPane::DraftChoice::sendPrivately;
    case ChatPaneModel::DraftChoice::SendToEveryone: return ChatPane::DraftChoice::sendToEveryone;
    case ChatPaneModel::DraftChoice::Discard: break;
    }
    return ChatPane::DraftChoice::discard;
}

} // namespace

ChatLine ChatLine::of(const ChatPane::MessageRow& row)
{
    return { row.message, row.senderTooltip, row.underlined, row.badge, row.privately, row.menu };
}

// The names given to m_watch are the properties whose signals the setters below emit themselves;
// canSend shares draftChanged with draft. No method here emits the signals of the other
// properties, which are left to m_watch.
ChatPaneModel::ChatPaneModel(QObject* parent)
    : PaneBound(parent)
    , m_messages(lineModel())
    , m_drafts(draftModel())
    , m_recipients(recipientModel())
    , m_watch(*this, { "draft", "canSend", "showOptions", "shown" })
{
    // A virtual call from a constructor runs this class's own version. It fills the lists and
    // options for the first time, as m_pinned and m_optionInputs are still empty and so count as
    // changed.
    refresh();
}

ChatPaneModel::~ChatPaneModel() = default;

KeyedListModel* ChatPaneModel::messages() const
{
    return m_messages.get();
}

KeyedListModel* ChatPaneModel::drafts() const
{
    return m_drafts.get();
}

KeyedListModel* ChatPaneModel::recipients() const
{
    return m_recipients.get();
}

void ChatPaneModel::refresh()
{
    const RoomFacts facts = paneFacts();
    m_moderator = facts.moderator();
    // The banner is read from the whole chat: again only when the chat or the viewer's role changed.
    const auto& snapshot = facts.state.snapshot;
    const RecordList<RoomChatMessage> chat = snapshot ? snapshot->chat : RecordList<RoomChatMessage>();
    if (!m_pinned || chat != m_pinnedChat || m_moderator != m_pinned->unpinFor) {
        m_pinned = { ChatPane::pinnedOf(facts), m_moderator };
        m_pinnedChat = chat;
    }
    m_pane = ChatPane::withoutMessages(facts, m_pinned->banner);
    syncMessages(facts);
    m_drafts->setRows(m_pane.drafts);

    syncOptions(facts);
    // This comes after m_moderator, m_pane and m_options are all set, so that a page told of one
    // change does not read another part's old value.
    m_watch.refresh();

    // While shown, every message counts as seen, by identity. The list follows the number of messages alone: a pin
    // or an edit in place does not move it.
    const std::optional<qsizetype> watched = snapshot ? std::optional(snapshot->chat.size()) : std::nullopt;
    if (m_shown && room()) {
        room()->setChatSeen(static_cast<int>(watched.value_or(0)));
    }
    // With 4 messages known and 5 now, a shown pane scrolls, while a hidden one only stores the 5.
    // Going from no snapshot to an empty chat changes the value from none to 0, which is stored
    // without a scroll.
    if (watched != m_watched) {
        m_watched = watched;
        if (m_shown && watched.value_or(0) > 0) {
            Q_EMIT scrollToEnd();
        }
    }
}

void ChatPaneModel::syncMessages(const RoomFacts& facts)
{
    const auto& snapshot = facts.state.snapshot;
    const RecordList<RoomChatMessage> chat = snapshot ? snapshot->chat : RecordList<RoomChatMessage>();
    const RowInputs inputs { facts.moderator(), snapshot ? snapshot->me.id : QString(), facts.chatTo };
    const KeepEvery keepAll {};
    const auto line = [&](const RoomChatMessage& message) { return ChatLine::of(ChatPane::rowOf(facts, message)); };
    // With the same viewer, role and private target, only messages that differ between the two
    // chats need new rows. A first snapshot brings the viewer's id, which differs from the empty
    // one, and so makes all the rows.
    if (inputs == m_shownInputs) {
        if (chat != m_shownChat) {
            followRecords(*m_messages, m_shownChat, chat, keepAll, line);
        }
    } else {
        // The viewer's role, id or private target can change the rows of any message.
        m_messages->setRows(rowsOf(chat, keepAll, line));
    }
    // Both must describe the rows just made: the next followRecords() starts from m_shownChat, and
    // a stale one would not match the rows in the list.
    m_shownChat = chat;
    m_shownInputs = inputs;
}

void ChatPaneModel::syncRecipients(const RoomFacts& facts)
{
    // A join or a leave changes one row; the list is made whole only for another viewer or a first snapshot.
    const auto& snapshot = facts.state.snapshot;
    // Everyone is the first row, under an empty id, which is also how an empty chatTo finds it in
    // syncOptions().
    const QList<ChatRecipient> lead { { QString(), ChatOptions::everyone } };
    const RecordList<RoomParticipant> roster = snapshot ? snapshot->roster : RecordList<RoomParticipant>();
    const std::optional<QString> ownId = snapshot ? std::optional(snapshot->me.id) : std::nullopt;
    const auto offered = [&facts](const RoomParticipant& p) { return ChatOptions::offers(facts, p); };
    const auto row = [](const RoomParticipant& p) { return ChatRecipient { p.id, p.name }; };
    if (!ownId) {
        // Without a snapshot only everyone is offered. The stored id becomes none, so the next
        // snapshot takes the branch below and makes the list whole.
        m_recipients->setRows(lead);
    } else if (ownId != m_recipientsOwnId) {
        m_recipients->setRows(lead + rowsOf(roster, offered, row));
    } else if (roster != m_recipientRoster) {
        // The lead goes along because the list has one row more than the roster gives it: the
        // first participant offered is at row 1.
        followRecords(*m_recipients, m_recipientRoster, roster, offered, row, lead);
    }
    m_recipientRoster = roster;
    m_recipientsOwnId = ownId;
}

void ChatPaneModel::syncOptions(const RoomFacts& facts)
{
    // The recipients come first, since the place of the chosen one is looked up in their rows
    // below.
    syncRecipients(facts);
    // Most events leave all the options alone: they are made again only when what they show changed.
    const auto& snapshot = facts.state.snapshot;
    OptionInputs inputs;
    inputs.chatTo = facts.chatTo;
    // As the picker marks it: the first choice whose value is the recipient.
    const QList<ChatRecipient>& recipients = m_recipients->rows();
    // With everyone, Ann and Bob in the list and Bob chosen, sendTo is 2. When Ann leaves it
    // becomes 1 with chatTo unchanged, and that alone has the options made again. A recipient
    // missing from the list leaves it unset.
    for (qsizetype i = 0; i < recipients.size(); ++i) {
        if (recipients.at(i).id == facts.chatTo) {
            inputs.sendTo = i;
            break;
        }
    }
    if (snapshot) {
        inputs.ownId = snapshot->me.id;
        inputs.chatMode = snapshot->chatMode;
        inputs.chatCooldownSeconds = snapshot->chatCooldownSeconds;
        inputs.aiChat = snapshot->aiChat;
    }
    if (inputs == m_optionInputs) {
        return;
    }
    // The map has no entry for the choices of "Send to", so a join that does not move the chosen
    // row needs no new options. A selection of -1 stands for none.
    const ChatOptions options = ChatOptions::of(facts);
    // The choices of "Send to" are the recipients' list.
    const QVariantMap sendTo { { QStringLiteral("title"), options.sendTo.title },
        { QStringLiteral("selected"), options.sendTo.selected ? static_cast<int>(*options.sendTo.selected) : -1 } };
    m_options = { { QStringLiteral("whoCanChat"), pickerMap(options.whoCanChat) }, { QStringLiteral("sendTo"), sendTo },
        { QStringLiteral("slowMode"), pickerMap(options.slowMode) },
        { QStringLiteral("aiReplies"), pickerMap(options.aiReplies) },
        { QStringLiteral("autoAudience"),
            options.autoAudience ? QVariant(pickerMap(*options.autoAudience)) : QVariant() },
        { QStringLiteral("note"), ChatOptions::note } };
    m_optionInputs = std::move(inputs);
}

void ChatPaneModel::setShown(bool shown)
{
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    // refresh() does not count messages as seen while the pane is hidden, so this catches up. If 3
    // were seen and 5 more came meanwhile, m_watched is 8 and all 8 count as seen now.
    if (RoomModel* r = room(); r && shown) {
        r->setChatSeen(static_cast<int>(m_watched.value_or(0)));
    }
    Q_EMIT shownChanged();
}

void ChatPaneModel::setDraft(const QString& draft)
{
    if (draft != m_draft) {
        m_draft = draft;
        Q_EMIT draftChanged();
    }
}

void ChatPaneModel::setShowOptions(bool show)
{
    if (show != m_showOptions) {
        m_showOptions = show;
        Q_EMIT showOptionsChanged();
    }
}

// The text goes to the room's media notice and not to this pane's error property, which refresh()
// reads from the facts.
void ChatPaneModel::notice(const QString& text) const
{
    if (RoomModel* r = room()) {
        r->setMediaNoticeText(text);
    }
}

void ChatPaneModel::send()
{
    RoomModel* r = room();
    if (!r) {
        return;
    }
    // A step can carry a notice, a cleared target and a text, each on its own. The target is
    // cleared before anything is sent, and a step without a text leaves the draft as typed.
    const ChatPane::SendStep step = ChatPane::send(paneFacts(), m_draft);
    if (step.notice) {
        notice(*step.notice);
    }
    if (step.clearTarget) {
        r->setChatTo(QString());
    }
    if (!step.text) {
        return;
    }
    // A blank draft sends nothing and is emptied; a message the room could not take keeps its draft and says so.
    if (step.text->trimmed().isEmpty()) {
        setDraft(QString());
        return;
    }
    if (r->sendChat(*step.text, step.toId)) {
        setDraft(QString());
    } else {
        notice(notSentText);
    }
}

// Looks in the room's current snapshot, not in the pane's rows. The pointer leads into that
// snapshot, so use it at once and do not keep it.
const RoomChatMessage* ChatPaneModel::message(const QString& id) const
{
    const RoomModel* r = room();
    if (!r || !r->state().snapshot) {
        return nullptr;
    }
    return r->state().snapshot->chat.findId(id);
}

void ChatPaneModel::messageSender(const QString& messageId)
{
    const RoomChatMessage* found = message(messageId);
    if (!found || !room()) {
        return;
    }
    const ChatLine* line = nullptr;
    for (const ChatLine& l : m_messages->rows()) {
        if (l.message.id == messageId) {
            line = &l;
        }
    }
    // Only where the row offers it: moderators, and someone else's message with a sender.
    if (!line || !line->menu.contains(ChatPane::MenuItem::messagePrivately)) {
        return;
    }
    room()->setChatTo(*found->senderId);
    Q_EMIT focusComposer();
}

void ChatPaneModel::everyone()
{
    if (RoomModel* r = room()) {
        r->setChatTo(QString());
    }
}

void ChatPaneModel::unpinBanner()
{
    // The banner is not taken down here; it goes when a later refresh() reads a chat without the
    // pin.
    if (m_pane.pinned && m_pane.pinned->unpin && room()) {
        room()->send(RoomCommand::pin(m_pane.pinned->id, false));
    }
}

QVariantList ChatPaneModel::menu(const QString& messageId) const
{
    // Made on request from the row's stored menu. The number under "item" is what the page hands
    // back to choose(); an unknown id gives an empty list.
    QVariantList out;
    for (const ChatLine& line : m_messages->rows()) {
        if (line.message.id != messageId) {
            continue;
        }
        for (const ChatPane::MenuItem item : line.menu) {
            out.append(QVariantMap { { QStringLiteral("item"), static_cast<int>(item) },
                { QStringLiteral("text"), ChatPane::menuText(item, line.message) },
                { QStringLiteral("destructive"), item == ChatPane::MenuItem::remove } });
        }
        break;
    }
    return out;
}

void ChatPaneModel::choose(const QString& messageId, int item)
{
    const auto chosen = static_cast<ChatPane::MenuItem>(item);
    for (const ChatLine& line : m_messages->rows()) {
        // The cast above takes any number, so an item goes further only if the row's menu still
        // holds it. A menu left open while the row changed then does nothing.
        if (line.message.id != messageId || !line.menu.contains(chosen)) {
            continue;
        }
        if (chosen == ChatPane::MenuItem::messagePrivately) {
            messageSender(messageId);
        } else if (const auto command = ChatPane::command(chosen, line.message); command && room()) {
            room()->send(*command);
        }
        // The room's answer to a command may change the rows this loop walks over, so it ends with
        // the first match.
        return;
    }
}

void ChatPaneModel::draftAction(const QString& draftId, DraftChoice choice)
{
    RoomModel* r = room();
    if (!r) {
        return;
    }
    const AiChatDraft* draft = nullptr;
    for (const AiChatDraft& d : m_drafts->rows()) {
        if (d.id == draftId) {
            draft = &d;
        }
    }
    if (!draft) {
        return;
    }
    // The step is worked out before anything is sent, and the draft's row is not read again after
    // it.
    const auto step = ChatPane::draftStep(*draft, draftChoice(choice));
    // A private reply to someone who has left goes nowhere: the card stays, as the composer keeps its draft.
    if (step.toId && !participant(*step.toId)) {
        notice(leftText);
        return;
    }
    // A step with no text, or only blanks, skips the sending and goes on to its closing command.
    if (step.text && !step.text->trimmed().isEmpty() && !r->sendChat(*step.text, step.toId)) {
        notice(notSentText);
        return;
    }
    // Sent last, and only if the reply was taken or there was none to send, so a failed reply
    // leaves the card there to try again.
    r->send(step.done);
}

void ChatPaneModel::chooseOption(int option, int index)
{
    RoomModel* r = room();
    if (!r) {
        return;
    }
    const RoomFacts facts = paneFacts();
    // Made afresh from the room's state and not taken from m_options, so the index is checked
    // against the choices as they are now. For "Send to" the page counts rows of the recipients'
    // list, so these choices must keep the same order.
    const ChatOptions options = ChatOptions::of(facts);
    const Picker* picker = nullptr;
    switch (static_cast<Option>(option)) {
    case WhoCanChat: picker = &options.whoCanChat; break;
    case SendTo: picker = &options.sendTo; break;
    case SlowMode: picker = &options.slowMode; break;
    case AiReplies: picker = &options.aiReplies; break;
    case AutoAudience: picker = options.autoAudience ? &*options.autoAudience : nullptr; break;
    }
    // The picker is null for an unknown option, and for the automatic audience while the room does
    // not offer it.
    if (!picker || index < 0 || index >= picker->choices.size()) {
        return;
    }
    const QJsonValue value = picker->choices.at(index).value;
    // The recipient is the viewer's own setting on the room model, so no command is sent. A value
    // that is not a string reads as an empty one, which means everyone.
    if (option == SendTo) {
        r->setChatTo(value.toString());
        return;
    }
    // The option is cast by number, so Option and ChatOptions::Control must keep matching values;
    // reordering one alone would change the wrong setting.
    if (const auto command = ChatOptions::command(static_cast<ChatOptions::Control>(option), value, facts)) {
        r->send(*command);
    }
}

} // namespace lectrova
