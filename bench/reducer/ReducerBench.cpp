// Applying room events the way the application does: each frame goes to a copy of the room's state, the copy is
// compared with the old state and then replaces it. The room is large: 1,000 participants and 5,000 chat messages.

#include "common/BigRoom.h"

#include "LectrovaCore/Room/RoomState.h"

#include <benchmark/benchmark.h>

using namespace lectrova;

namespace {

using namespace lectrova::bigroom;

void applyStream(benchmark::State& bench, const Stream& stream)
{
    const QList<QByteArray> frames = stream();
    const FixedClock clock;
    RoomState state = bigRoom();
    qsizetype next = 0;
    for (auto _ : bench) {
        RoomState copy = state;
        copy.apply(frames.at(next), clock);
        const bool unchanged = copy == state;
        benchmark::DoNotOptimize(unchanged);
        state = std::move(copy);
        next = (next + 1) % frames.size();
    }
    bench.SetItemsProcessed(bench.iterations());
    bench.counters["chat"] = static_cast<double>(state.snapshot->chat.size());
    bench.counters["roster"] = static_cast<double>(state.snapshot->roster.size());
}

void copyAndCompare(benchmark::State& bench)
{
    const RoomState& state = bigRoom();
    for (auto _ : bench) {
        RoomState copy = state;
        const bool unchanged = copy == state;
        benchmark::DoNotOptimize(unchanged);
    }
}

void stateSync(benchmark::State& bench)
{
    const QByteArray sync = roomSync();
    RoomState state = bigRoom();
    for (auto _ : bench) {
        RoomState copy = state;
        copy.apply(sync);
        const bool unchanged = copy == state;
        benchmark::DoNotOptimize(unchanged);
        state = std::move(copy);
    }
}

} // namespace

BENCHMARK(copyAndCompare)->Name("copy and compare, no event");
BENCHMARK_CAPTURE(applyStream, participantUpdated, participantUpdates)->Name("participant:updated");
BENCHMARK_CAPTURE(applyStream, joinedLeft, joinsAndLeaves)->Name("participant:joined + participant:left");
BENCHMARK_CAPTURE(applyStream, tracks, trackUpdates)->Name("tracks:updated");
BENCHMARK_CAPTURE(applyStream, newChat, newMessagesAndDeletes)->Name("chat:message new + chat:deleted");
BENCHMARK_CAPTURE(applyStream, deleteChat, deletedFromTheMiddle)->Name("chat:deleted older + chat:message");
BENCHMARK_CAPTURE(applyStream, editChat, editedMessages)->Name("chat:message edit");
BENCHMARK_CAPTURE(applyStream, questions, questionsAndVotes)->Name("qna:new + qna:updated");
BENCHMARK_CAPTURE(applyStream, reactions, reactionsAndCaptions)->Name("reaction + caption");
BENCHMARK_CAPTURE(applyStream, polls, pollUpdates)->Name("poll:state");
BENCHMARK_CAPTURE(applyStream, flags, roomFlags)->Name("settings, flags, playback, counts");
BENCHMARK_CAPTURE(applyStream, mixed, mixed)->Name("mixed stream");
BENCHMARK(stateSync)->Name("state:sync (whole room)")->Unit(benchmark::kMillisecond);
