#include "Lectrova/Presenters/Room/RecordPopover.h"
#include "PresenterFixtures.h"

using namespace lectrova;
using namespace lectrova::test;
using Situation = RecordPopover::Situation;

TEST(RecordPopover, PresentForModeratorsAndInAReplayOnlyOnAir)
{
    EXPECT_TRUE(RecordPopover::present(joined(ParticipantRole::host)));
    EXPECT_TRUE(RecordPopover::present(joined(ParticipantRole::cohost)));
    EXPECT_FALSE(RecordPopover::present(joined(ParticipantRole::panelist)));
    EXPECT_FALSE(RecordPopover::present(joined(ParticipantRole::attendee)));
    RoomFacts replayed = joined(ParticipantRole::host, QStringLiteral("live"), QStringLiteral("simulive"));
    EXPECT_FALSE(RecordPopover::present(replayed));
    snap(replayed).playback = PlaybackView { QStringLiteral("live"), 0, false, 0 };
    EXPECT_TRUE(RecordPopover::present(replayed));
}

TEST(RecordPopover, Situations)
{
    struct Case {
        const char* label;
        RoomFacts room;
        Situation situation;
        const char* heading;
    };
    auto recorded = [](RoomFacts room) {
        snap(room).recording = true;
        return room;
    };
    auto here = [](RoomFacts room, bool cloud) {
        room.recordingHere = true;
        room.recordingToCloud = cloud;
        return room;
    };
    const RoomFacts host = joined(ParticipantRole::host);
    const Case cases[] = {
        { "recording here on this computer", here(host, false), Situation::recordingHere,
            "Recording on this computer" },
        { "recording here to the cloud, before the room says so", here(host, true), Situation::recordingHere,
            "Recording to the cloud" },
        { "recorded elsewhere", recorded(host), Situation::elsewhere,
            "This webinar is being recorded from another device." },
        { "co-host while elsewhere records", recorded(joined(ParticipantRole::cohost)), Situation::elsewhere,
            "This webinar is being recorded from another device." },
        { "co-host", joined(ParticipantRole::cohost), Situation::onlyHost, "Only the host can record." },
        { "host before live", joined(ParticipantRole::host, QStringLiteral("scheduled")), Situation::notLive,
            "Start the webinar first" },
        { "host while joining", joining(ParticipantRole::host), Situation::notLive, "Start the webinar first" },
        { "host, live, nothing recording", host, Situation::choices, "" },
    };
    for (const Case& c : cases) {
        const RecordPopover popover = RecordPopover::of(c.room);
        EXPECT_EQ(popover.situation, c.situation) << c.label;
        EXPECT_EQ(popover.heading, QString::fromUtf8(c.heading)) << c.label;
        EXPECT_EQ(popover.stopButton, c.situation == Situation::recordingHere) << c.label;
        EXPECT_EQ(popover.choices.isEmpty(), c.situation != Situation::choices) << c.label;
    }
}

TEST(RecordPopover, TheCloudNeedsASignedInUser)
{
    RoomFacts host = joined(ParticipantRole::host);
    RecordPopover popover = RecordPopover::of(host);
    ASSERT_EQ(popover.choices.size(), 2);
    EXPECT_EQ(popover.choices[0].title, QStringLiteral("Record on this computer"));
    EXPECT_EQ(popover.choices[0].detail, QStringLiteral("Saved as a file on this device. Nothing is uploaded."));
    EXPECT_FALSE(popover.choices[1].enabled);
    EXPECT_EQ(popover.choices[1].detail,
        QStringLiteral("Sign in to Lectrova in this app to save recordings to your account."));

    host.canRecordToCloud = true;
    popover = RecordPopover::of(host);
    EXPECT_TRUE(popover.choices[1].enabled);
    EXPECT_TRUE(popover.choices[1].cloud);
    EXPECT_EQ(popover.choices[1].detail,
        QStringLiteral("Saved to your Recordings when the recording stops. A copy "
                       "stays on this computer. Download any time."));
}

TEST(RecordPopover, TheLastRecordingLinkHidesDuringARecordingHere)
{
    RoomFacts host = joined(ParticipantRole::host);
    EXPECT_FALSE(RecordPopover::of(host).showLastRecording);
    host.hasLastRecording = true;
    EXPECT_TRUE(RecordPopover::of(host).showLastRecording);
    host.recordingHere = true;
    EXPECT_FALSE(RecordPopover::of(host).showLastRecording);
}
