#include "LectrovaCore/Room/RoomReducer.h"

#include "LectrovaCore/Room/Records/TextEquivalence.h"
#include "LectrovaCore/Room/RoomEvent.h"
#include "LectrovaCore/Room/RoomState.h"

#include <QHash>

namespace lectrova {

namespace {

using Handler = void (*)(RoomState&, const RoomEvent&);

} // namespace

bool RoomReducer::applyPollEvent(RoomState& state, const QString& type, const RoomEvent& event)
{
    static const QHash<QString, Handler> handlers {
        { QStringLiteral("poll:history"),
            [](RoomState& s, const RoomEvent& e) {
                if (s.snapshot) {
                    s.snapshot->pollHistory
                        = e.partList<RoomPoll>(QLatin1StringView("polls")).value_or(QList<RoomPoll>());
                }
            } },
        { QStringLiteral("pollset:submitted"),
            [](RoomState& s, const RoomEvent& e) {
                if (e.boolean(QLatin1StringView("ok")) == true) {
                    if (s.snapshot) {
                        s.snapshot->pollSetSubmitted = true;
                    }
                    s.pollSetRejected.reset();
                    return;
                }
                const qint64 seq = s.pollSetRejected ? s.pollSetRejected->seq + 1 : 1;
                s.pollSetRejected
                    = RoomState::PollSetRejection { seq, e.text(QLatin1StringView("question")).value_or(QString()) };
            } },
    };
    const Handler handler = handlers.value(type);
    if (!handler) {
        return false;
    }
    handler(state, event);
    return true;
}

} // namespace lectrova
