/*
 * Joins the room's current poll set to the viewer's draft in m_form and publishes both to QML.
 * Taps, typed text and ratings come in by question index, change the draft and end in refresh(),
 * which builds m_view again and tells the view; room changes take the same path. Submitting hands
 * the form's command to the room and starts m_verdict, and refresh() stops that timer once the
 * form is no longer sending. The questions themselves stay out of m_view and are built on demand
 * by question().
 */
#include "Lectrova/Views/Polls/PollSetModel.h"

#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Views/Polls/PollMaps.h"

namespace lectrova {

namespace {

bool isChoice(const PollSetQuestion& q)
{
    return q.type == QLatin1String("single") || q.type == QLatin1String("multiple");
}

bool isTyped(const PollSetQuestion& q)
{
    return q.type == QLatin1String("short") || q.type == QLatin1String("long");
}

// The symbol follows the question type: squares where several options can be picked, circles where
// only one can.
QString markOf(const PollSetQuestion& q, bool picked)
{
    if (q.type == QLatin1String("multiple")) {
        return picked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
    }
    return picked ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle");
}

} // namespace

PollSetModel::PollSetModel(QObject* parent)
    : RoomBound(parent)
{
    // Each submission gets one deadline, so the timer must not fire again by itself.
    m_verdict.setSingleShot(true);
    connect(&m_verdict, &QTimer::timeout, this, &PollSetModel::gaveUp);
    refresh();
}

void PollSetModel::bind()
{
    // The set, its answers and refusals, and whether the viewer may answer.
    followParts(RoomModel::Part::polls | RoomModel::Part::me, [this] { refresh(); });
    refresh();
}

// Null without a room, a snapshot or a poll set. The pointer leads into the room's state and is
// looked up again for each call, not kept, because the state can change between calls.
const RoomPollSet* PollSetModel::set() const
{
    const RoomModel* r = room();
    return r && r->state().snapshot && r->state().snapshot->pollSet ? &*r->state().snapshot->pollSet : nullptr;
}

// The index comes from QML and may belong to a set that has since been replaced by a shorter one,
// so it is checked against the current questions. Callers treat null as nothing to do.
const PollSetQuestion* PollSetModel::questionAt(int index) const
{
    const RoomPollSet* s = set();
    return s && index >= 0 && index < s->questions.size() ? &s->questions.at(index) : nullptr;
}

QVariantMap PollSetModel::question(int index) const
{
    const PollSetQuestion* found = questionAt(index);
    if (!found) {
        return {};
    }
    const PollSetQuestion& q = *found;
    const std::optional<PollSetAnswer> a = m_form.answer(q.id);
    // Indexes start at 0 and the shown numbers at 1, so index 0 reads "1. ".
    QVariantMap out { { QStringLiteral("number"), QString::number(index + 1) + QStringLiteral(". ") },
        { QStringLiteral("text"), q.text }, { QStringLiteral("required"), q.required },
        { QStringLiteral("chooseAll"), q.type == QLatin1String("multiple") },
        { QStringLiteral("error"), PollMaps::text(m_form.error(q)) } };
    if (isChoice(q)) {
        QVariantList options;
        for (qsizetype k = 0; k < q.options.size(); ++k) {
            // Picks are kept as option positions, not texts, so two options with the same text
            // remain separate.
            const bool picked = a && a->options && a->options->contains(k);
            options.append(QVariantMap { { QStringLiteral("text"), q.options.at(k) },
                { QStringLiteral("picked"), picked }, { QStringLiteral("mark"), markOf(q, picked) } });
        }
        out.insert(QStringLiteral("kind"), QStringLiteral("choice"));
        out.insert(QStringLiteral("options"), options);
    } else if (isTyped(q)) {
        const bool isShort = q.type == QLatin1String("short");
        out.insert(QStringLiteral("kind"), QStringLiteral("text"));
        out.insert(QStringLiteral("placeholder"),
            isShort ? QStringLiteral("Short answer") : QStringLiteral("Type your answer"));
        out.insert(QStringLiteral("minLines"), isShort ? 2 : 4);
        out.insert(QStringLiteral("maxLines"), isShort ? 4 : 8);
        out.insert(QStringLiteral("answer"), a && a->text ? *a->text : QString());
        out.insert(QStringLiteral("counter"), m_form.counter(q));
    } else {
        // Whatever is neither a choice nor a typed question is drawn as a rating.
        QVariantList cells;
        for (qint64 value = 1; value <= PollSetForm::ratingValues(q); ++value) {
            // Cells fill up to the chosen value: a rating of 3 with five values fills 1, 2 and 3
            // and leaves 4 and 5 empty. Without a rating none is filled.
            cells.append(QVariantMap { { QStringLiteral("value"), value },
                { QStringLiteral("filled"), a && a->rating && *a->rating >= value } });
        }
        // Scales up to 5 get stars in cells 36 wide; longer ones have more cells to fit and get
        // 26.
        const bool stars = q.scale <= 5;
        out.insert(QStringLiteral("kind"), QStringLiteral("rating"));
        out.insert(QStringLiteral("cells"), cells);
        out.insert(QStringLiteral("stars"), stars);
        out.insert(QStringLiteral("cellWidth"), stars ? 36 : 26);
    }
    return out;
}

void PollSetModel::tapOption(int index, int position)
{
    if (const PollSetQuestion* q = questionAt(index)) {
        m_form.tapOption(*q, position);
        refresh();
    }
}

// The form may keep less than was typed, so the kept text is read back from it and returned for
// the field to show. If the question is gone, the text goes back as it came.
QString PollSetModel::editText(int index, const QString& text)
{
    const PollSetQuestion* q = questionAt(index);
    if (!q) {
        return text;
    }
    m_form.editText(*q, text);
    const QString kept = m_form.answer(q->id)->text.value_or(QString());
    refresh();
    return kept;
}

QString PollSetModel::fitText(int index, const QString& text) const
{
    const PollSetQuestion* q = questionAt(index);
    return q ? PollSetForm::fitted(*q, text) : text;
}

void PollSetModel::rate(int index, int value)
{
    if (const PollSetQuestion* q = questionAt(index)) {
        m_form.rate(*q, value);
        refresh();
    }
}

void PollSetModel::submit()
{
    RoomModel* r = room();
    const RoomPollSet* s = set();
    if (!r || !s) {
        return;
    }
    // The form may give no command. Nothing is sent then, but the refresh() below still runs, so
    // that what the form has to say about it reaches the view.
    if (const std::optional<QJsonObject> command = m_form.submit(*s)) {
        // The wait for a verdict starts only when the room took the command; otherwise the form is
        // told at once and leaves its sending state without the timer.
        if (r->send(*command)) {
            m_verdict.start(AppTimings::current().pollSetVerdict);
        } else {
            m_form.notSent();
        }
    }
    refresh();
}

void PollSetModel::gaveUp()
{
    // Only a form that is still sending is given up; one that already has its outcome is left as
    // it is.
    if (m_form.sending()) {
        m_form.notSent();
        refresh();
    }
}

void PollSetModel::refresh()
{
    const RoomModel* r = room();
    const RoomPollSet* s = set();
    m_view.clear();
    // Without a set the view gets an empty map. m_setId and m_form are left alone, so the same set
    // coming back finds its draft.
    if (!r || !s) {
        m_verdict.stop();
        Q_EMIT viewChanged();
        return;
    }
    const std::optional<RoomState::PollSetRejection>& rejection = r->state().pollSetRejected;
    // The id decides whether the draft lives on. Another id means another instance: the form
    // starts empty, is given the rejection that stands now, and the wait for the former set's
    // verdict ends.
    if (s->id != m_setId) {
        m_setId = s->id;
        m_form = PollSetForm(rejection);
        m_verdict.stop();
    }
    m_form.rejectionChanged(rejection);
    // Asked after rejectionChanged(), since a new rejection can end the sending state and with it
    // the need for the deadline.
    if (!m_form.sending()) {
        m_verdict.stop();
    }
    const RoomFacts room = facts();
    // The snapshot needs no check here: set() returned a poll set, and it does so only out of an
    // existing snapshot.
    const bool submitted = r->state().snapshot->pollSetSubmitted.value_or(false);
    const bool answering = PollSetForm::canAnswer(room, *s, submitted);
    const PollSetForm::Status status = PollSetForm::status(room, *s, submitted);
    m_view = { { QStringLiteral("name"), s->name }, { QStringLiteral("subtitle"), m_form.subtitle(*s, answering) },
        { QStringLiteral("answering"), answering }, { QStringLiteral("count"), static_cast<int>(s->questions.size()) },
        { QStringLiteral("status"),
            QVariantMap { { QStringLiteral("submitted"), status.submitted }, { QStringLiteral("title"), status.title },
                { QStringLiteral("line"), PollMaps::text(status.line) } } },
        { QStringLiteral("results"),
            s->results ? QVariant(PollMaps::results(SetResults::of(s->questions, *s->results, s->responseCount)))
                       : QVariant() },
        { QStringLiteral("rejection"), PollMaps::text(m_form.rejectionLine(rejection)) },
        { QStringLiteral("failure"), PollMaps::text(m_form.failureLine()) },
        { QStringLiteral("submitText"), m_form.submitText() }, { QStringLiteral("sending"), m_form.sending() } };
    // Sent without comparing the old and new maps. Picked options and typed text are not part of
    // m_view, so a comparison could miss a change that question() would show.
    Q_EMIT viewChanged();
}

} // namespace lectrova
