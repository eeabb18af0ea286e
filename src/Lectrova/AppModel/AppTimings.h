#pragma once

#include <chrono>

namespace lectrova {

// Every interval the models wait for, in one place so that tests can shorten them.
struct AppTimings {
    std::chrono::milliseconds tokenRefresh { std::chrono::hours(5) }; // a room token's next refresh
    std::chrono::milliseconds tokenRetry { std::chrono::seconds(300) }; // after a failed refresh
    std::chrono::milliseconds reconcile { 1500 }; // pulling missing remote tracks again
    std::chrono::milliseconds rebuild { 1500 }; // a new media engine after a failure
    std::chrono::milliseconds recordingScene { 1000 }; // the recorded stage follows the room
    std::chrono::milliseconds uploadChip { 8000 }; // an upload's success text stays
    std::chrono::milliseconds toastShort { 4000 }; // a toast of up to 70 characters stays
    std::chrono::milliseconds toastLong { 12000 }; // a longer toast stays
    std::chrono::milliseconds splashMinimum { 1500 }; // the start-up splash stays at least
    std::chrono::milliseconds listRedraw { 30000 }; // the home list's texts follow the time
    std::chrono::milliseconds countdownTick { 1000 }; // a poll's countdown redraws
    std::chrono::milliseconds pollSetVerdict { 15000 }; // sent poll-set answers wait this long for the server
    std::chrono::milliseconds replayTick { 1000 }; // a replay checks its step with the room
    std::chrono::milliseconds replayStall { 10000 }; // a replay told to play that stands this long is reloaded

    // The intervals in use; tests replace them before making models.
    static AppTimings& current()
    {
        static AppTimings timings;
        return timings;
    }
};

} // namespace lectrova
