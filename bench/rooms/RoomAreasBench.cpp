// A room model with every area the views bind to, taking the frames of a busy, large room (1,000 participants, 5,000
// chat messages): the state is applied and assigned as the socket's frame handler does, and the areas bring their
// properties and lists up to date. The reducer's own share of the cost is lectrova-reducer-bench's.

#include "common/BigRoom.h"

#include "Lectrova/RoomModel/RoomModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace lectrova;
using namespace lectrova::bigroom;

namespace {

// An attendee's room without a room token, so that no media engine is ever made.
std::shared_ptr<RoomModel> makeRoom(const std::shared_ptr<Prefs>& prefs)
{
    JoinInfo info;
    info.webinar.id = QStringLiteral("w1");
    info.webinar.type = QStringLiteral("live");
    info.participant.id = participantId(0);
    info.participant.role = ParticipantRole::attendee;
    RoomServices services;
    services.media.make = [](const QString&, const QString&) { return std::shared_ptr<RoomMedia>(); };
    services.media.cameras = [] { return QList<RoomCamera>(); };
    services.sounds = nullptr;
    services.prefs = prefs;
    auto room = RoomModel::create(info, QStringLiteral("Bench"), DeepLink::join(QStringLiteral("t")), {}, services);
    room->setState(bigRoom());
    QCoreApplication::processEvents();
    return room;
}

void takeStream(benchmark::State& bench, const Stream& stream)
{
    QTemporaryDir dir;
    const auto prefs = Prefs::inFile(dir.filePath(QStringLiteral("settings.ini")));
    const auto room = makeRoom(prefs);
    const QList<QByteArray> frames = stream();
    const FixedClock clock;
    qsizetype next = 0;
    for (auto _ : bench) {
        RoomState state = room->state();
        state.apply(frames.at(next), clock);
        room->setState(std::move(state));
        next = (next + 1) % frames.size();
    }
    bench.SetItemsProcessed(bench.iterations());
    bench.counters["messages"] = room->chatArea()->messages()->count();
    bench.counters["participants"] = room->peopleArea()->participants()->count();
    room->leave();
}

void firstSnapshot(benchmark::State& bench)
{
    QTemporaryDir dir;
    const auto prefs = Prefs::inFile(dir.filePath(QStringLiteral("settings.ini")));
    for (auto _ : bench) {
        const auto room = makeRoom(prefs);
        benchmark::DoNotOptimize(room->chatArea()->messages()->count());
        room->leave();
    }
}

QList<QByteArray> pings()
{
    return { frame(QStringLiteral("ping")) };
}

} // namespace

BENCHMARK_CAPTURE(takeStream, ping, pings)->Name("ping");
BENCHMARK_CAPTURE(takeStream, participantUpdated, participantUpdates)->Name("participant:updated");
BENCHMARK_CAPTURE(takeStream, joinedLeft, joinsAndLeaves)->Name("participant:joined + participant:left");
BENCHMARK_CAPTURE(takeStream, newChat, newMessagesAndDeletes)->Name("chat:message new + chat:deleted");
BENCHMARK_CAPTURE(takeStream, editChat, editedMessages)->Name("chat:message edit");
BENCHMARK_CAPTURE(takeStream, questions, questionsAndVotes)->Name("qna:new + qna:updated");
BENCHMARK_CAPTURE(takeStream, reactions, reactionsAndCaptions)->Name("reaction + caption");
BENCHMARK_CAPTURE(takeStream, polls, pollUpdates)->Name("poll:state");
BENCHMARK_CAPTURE(takeStream, mixed, mixed)->Name("mixed stream");
BENCHMARK(firstSnapshot)->Name("first snapshot (whole room into every list)")->Unit(benchmark::kMillisecond);
