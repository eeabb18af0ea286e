/*
 * Lists the screens to draw and prepares the data behind each one. Small builders cover the
 * repeated kinds (control bar, popover contents, replay, settings, side panes), and shots() joins
 * their results with entries written out in place. The prepare functions run later, one per shot,
 * just before its QML view is made, and pass models to the view as raw pointers in the property
 * map. Helper models are parented to the shot's application model, while many shots share one
 * room. What one shot feeds to that room is still there for the next, so the order of the list
 * matters.
 */
#include "Lectrova/Snapshots/Shots.h"

#include "Lectrova/RoomModel/ReprisaPlayer.h"
#include "Lectrova/Snapshots/SampleData.h"
#include "Lectrova/Snapshots/SampleRoom.h"
#include "Lectrova/Snapshots/ScriptedDevices.h"
#include "Lectrova/Snapshots/StillStreamPlayer.h"
#include "Lectrova/Views/Room/ControlBarModel.h"
#include "Lectrova/Views/Room/RecordPopoverModel.h"
#include "Lectrova/Views/Room/RoomViewModel.h"

namespace lectrova {

namespace {

// Joins the resource root, the module's folder and the file name: "Room" and "ControlBar.qml" end
// in Room/ControlBar.qml. A misspelt name goes unnoticed here and appears as a failed shot when
// the component is not ready.
QUrl view(const QString& module, const QString& file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/") + module + QLatin1Char('/') + file);
}

// The control bar shots spell out the same width of 1120 themselves, so a new width here has to be
// repeated there if the bar is to span the window.
const QSize mainWindow(1120, 720);

// The room window's own state over the sample room, living as long as the shot's application model.
RoomViewModel* sampleView(AppModel* app, const ShotContext& context)
{
    // The application model is the parent and deletes this object after the shot. A shot that
    // comes here therefore needs a phase: without one `app` is null and nothing would own the view
    // model.
    auto* view = new RoomViewModel(app);
    view->setRoom(context.room.get());
    return view;
}

// The control bar over the sample room, with `setUp` changing the room window's state before it is drawn.
Shot controlBarShot(const QString& name, QSize size, std::function<void(RoomViewModel&)> setUp = {})
{
    // `setUp` is captured by value because the inner function runs long after this one has
    // returned. The signed-in phase is what makes `app` available to sampleView().
    return { name, size, view(QStringLiteral("Room"), QStringLiteral("ControlBar.qml")), AppModel::Phase::SignedIn, {},
        [setUp](AppModel* app, const ShotContext& context, QVariantMap& properties) {
            RoomViewModel* view = sampleView(app, context);
            // The plain bar passes no `setUp`, and calling an empty std::function would throw.
            if (setUp) {
                // Runs before the QML view exists, so the view finds the record popover or the end
                // question already asked for when it first reads its properties.
                setUp(*view);
            }
            properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
            properties.insert(QStringLiteral("view"), QVariant::fromValue(view));
        } };
}

// One popover's content of the control bar, filled from the bar's model over the sample room.
Shot barContentShot(
    const QString& name, QSize size, const QString& file, std::function<void(ControlBarModel&, QVariantMap&)> fill)
{
    return { name, size, view(QStringLiteral("Room"), file), AppModel::Phase::SignedIn, {},
        [fill](AppModel* app, const ShotContext& context, QVariantMap& properties) {
            // Owned by the application model, so it outlives this function and stays valid while
            // the picture is drawn.
            auto* bar = new ControlBarModel(app);
            bar->setRoom(context.room.get());
            bar->setView(sampleView(app, context));
            // The view receives what `fill` inserts and not the bar itself; a popover that needs
            // another value must have it added in its own `fill`.
            fill(*bar, properties);
        } };
}

// The sample room plays a replay that the service answered with `info`, or failed with `failure`.
void replayIn(AppModel* app, const ShotContext& context, QVariantMap& properties,
    const std::optional<PlaybackInfo>& info, const QString& failure = {})
{
    // The player's clock gives the run's start at every call, so no time passes for it while the
    // shot settles. `app` is dereferenced here, so a replay shot needs a phase.
    auto player = std::make_shared<ReprisaPlayer>(app->client(), context.joinInfo,
        std::make_unique<StillStreamPlayer>(), [start = context.start] { return start; });
    // An info wins over a failure text when both are given. With neither, the player is told
    // nothing and stays as it was created, which is the loading shot.
    if (info) {
        player->take(*info);
    } else if (!failure.isEmpty()) {
        player->takeFailure(failure);
    }
    // Set after the answer has been taken, so the room receives a player that already has its
    // outcome. It is the shared room: the player stays there until the next replay shot sets
    // another.
    context.room->setReprisa(player);
    properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
}

// Fields not set here keep their defaults. The seconds until the start are passed for the waiting
// shots and left empty for the others.
PlaybackInfo playback(const QString& status, std::optional<double> secondsUntilStart = std::nullopt)
{
    PlaybackInfo info;
    info.status = status;
    info.secondsUntilStart = secondsUntilStart;
    return info;
}

// A running replay needs a position and a manifest besides its status, so both are filled in on
// top of playback().
PlaybackInfo playingAt(double offset)
{
    PlaybackInfo info = playback(QStringLiteral("playing"));
    info.offsetSeconds = offset;
    // StillStreamPlayer::load() ignores the address it is given, so this one need not lead to a
    // recording.
    info.manifestUrl = QStringLiteral("/replays/w-sample/index.m3u8");
    return info;
}

// The settings page on one section, not live: camera and microphone stay off.
Shot settingsShot(const QString& name, const QString& section)
{
    // Both properties are known in advance, so they go in the fixed map and the prepare function
    // stays empty, which shoot() skips.
    return { name, QSize(800, 600), view(QStringLiteral("Settings"), QStringLiteral("SettingsView.qml")),
        AppModel::Phase::SignedIn, { { QStringLiteral("section"), section }, { QStringLiteral("live"), false } }, {} };
}

// The side panes, as the room view's 320-wide column shows them below its header.
const QSize sideColumn(320, 640);

// A side pane of the sample room with the panes' events fed; an attendee's view when `attendee` is set, in a room
// of its own (kept for the run) so the shared room stays the host's.
Shot paneShot(const QString& name, const QString& file, bool attendee, QList<QByteArray> more = {})
{
    // Without a phase no application model is made: the view gets no `app` property, and the first
    // argument of the function below is null.
    return { name, sideColumn, view(QStringLiteral("Panes"), file), std::nullopt, {},
        [attendee, more](AppModel*, const ShotContext& context, QVariantMap& properties) {
            // The property map holds a raw pointer, so something else must own an attendee's room.
            // Without this list it would be destroyed when the function returns, before the view
            // is made.
            static std::vector<std::shared_ptr<RoomModel>> kept;
            std::shared_ptr<RoomModel> room = context.room;
            if (attendee) {
                room = SampleRoom::make(context.joinInfo);
                kept.push_back(room);
                // Fed ahead of the pane events, so that these are applied to a state that has
                // already had the role change.
                SampleRoom::feed(*room, QByteArrayLiteral(R"({"type":"role:changed","role":"attendee"})"));
            }
            // `more` comes last and so has the final word: "12-chat-attendee-off" switches the
            // chat off after the sample messages have arrived. A host's pane feeds the shared
            // room, which gets the pane events once more with every such shot.
            for (const QByteArray& event : SampleData::paneEvents() + more) {
                SampleRoom::feed(*room, event);
            }
            properties.insert(QStringLiteral("room"), QVariant::fromValue(room.get()));
        } };
}

} // namespace

// The shots are drawn in list order, which is not the order of the numbers in their names. Before
// moving or adding one that uses the shared room, check what earlier shots have fed to it: the
// poll events stay from "11-polls-host" until "9-sharing-bar" clears the running poll, and the
// host panes come late because their events remain as well.
QList<Shot> shots()
{
    using Phase = AppModel::Phase;
    // Each name becomes a file name, so a repeated one would overwrite the earlier picture. An
    // entry without a phase gets a null `app` and must not use it.
    return {
        { QStringLiteral("0-splash"), mainWindow, view(QStringLiteral("Main"), QStringLiteral("Splash.qml")),
            std::nullopt, { { QStringLiteral("animate"), false } }, {} },
        { QStringLiteral("1-sign-in"), mainWindow, view(QStringLiteral("Main"), QStringLiteral("ShellView.qml")),
            Phase::SignedOut, {}, {} },
        { QStringLiteral("2-home"), mainWindow, view(QStringLiteral("Main"), QStringLiteral("ShellView.qml")),
            Phase::SignedIn, {}, {} },
        { QStringLiteral("2-home-toast"), mainWindow, view(QStringLiteral("Main"), QStringLiteral("RootView.qml")),
            Phase::SignedIn, {},
            [](AppModel* app, const ShotContext&, QVariantMap&) {
                // Both texts are set on this shot's own application model, so they are gone with
                // it and do not reach the other home pictures.
                app->setNotice(SampleData::notice());
                app->setUploadStatus(SampleData::uploadStatus());
            } },
        { QStringLiteral("3-join"), QSize(440, 210), view(QStringLiteral("Main"), QStringLiteral("JoinSheet.qml")),
            Phase::SignedIn, {}, {} },
        { QStringLiteral("4-schedule"), QSize(600, 620),
            view(QStringLiteral("Main"), QStringLiteral("ScheduleSheet.qml")), Phase::SignedIn, {}, {} },
        { QStringLiteral("5-pre-join"), mainWindow, view(QStringLiteral("Room"), QStringLiteral("PreJoinView.qml")),
            Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                // The ticket uses the same host link, "w1", as the sample room, with the join
                // answer shared by the run.
                app->setTicket(JoinTicket::make(context.joinInfo, DeepLink::host(QStringLiteral("w1"))));
                // With `app` as owner, the devices and their settings folder go away with this
                // shot's model. The variant carries a plain QObject pointer instead of the
                // DeviceModel type.
                properties.insert(
                    QStringLiteral("devices"), QVariant::fromValue<QObject*>(ScriptedDevices::model(app)));
            } },
        { QStringLiteral("6-room"), mainWindow, view(QStringLiteral("Room"), QStringLiteral("RoomView.qml")),
            Phase::SignedIn, {},
            [](AppModel*, const ShotContext& context, QVariantMap& properties) {
                // Comes before the poll and pane shots, so their events are not yet in the shared
                // room.
                properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
            } },
        // A room of its own (kept for the run), so that the notice stays out of the other shots.
        { QStringLiteral("6-room-notice"), mainWindow, view(QStringLiteral("Room"), QStringLiteral("RoomView.qml")),
            Phase::SignedIn, {},
            [](AppModel*, const ShotContext& context, QVariantMap& properties) {
                static std::vector<std::shared_ptr<RoomModel>> kept;
                auto room = SampleRoom::make(context.joinInfo);
                // The view gets a raw pointer, so this list has to keep the room alive after the
                // function returns. It is separate from the list of the same name in paneShot().
                kept.push_back(room);
                room->setMediaNoticeText(QStringLiteral("Recording saved: Team sync.mp4 in Videos, Lectrova."));
                properties.insert(QStringLiteral("room"), QVariant::fromValue(room.get()));
            } },
        { QStringLiteral("11-polls-host"), QSize(320, 640),
            view(QStringLiteral("Polls"), QStringLiteral("PollPane.qml")), std::nullopt, {},
            [](AppModel*, const ShotContext& context, QVariantMap& properties) {
                // These go to the shared room and not to a copy, so the running poll is also there
                // for the shots that follow, up to "9-sharing-bar".
                for (const QByteArray& event : SampleData::pollEvents()) {
                    SampleRoom::feed(*context.room, event);
                }
                properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
            } },
        controlBarShot(QStringLiteral("6-control-bar"), QSize(1120, 91)),
        controlBarShot(QStringLiteral("6-control-bar-record"), QSize(1120, 520),
            [](RoomViewModel& view) { view.setShowRecord(true); }),
        controlBarShot(
            QStringLiteral("6-control-bar-end"), QSize(1120, 520), [](RoomViewModel& view) { view.askEnd(); }),
        barContentShot(QStringLiteral("6-more-menu"), QSize(260, 220), QStringLiteral("MoreMenu.qml"),
            [](ControlBarModel& bar, QVariantMap& properties) {
                // The entries depend on the bar and so on the room's state at this point of the
                // run; the two reminder texts are static and do not.
                properties.insert(QStringLiteral("entries"), bar.moreEntries());
                properties.insert(QStringLiteral("reminderTitle"), ControlBarModel::reminderTitle());
                properties.insert(QStringLiteral("reminder"), ControlBarModel::reminder());
            }),
        barContentShot(QStringLiteral("6-camera-menu"), QSize(270, 140), QStringLiteral("DeviceMenu.qml"),
            [](ControlBarModel& bar, QVariantMap& properties) {
                properties.insert(QStringLiteral("menu"), bar.cameraMenu());
            }),
        barContentShot(QStringLiteral("6-reactions"), QSize(250, 64), QStringLiteral("ReactionsPicker.qml"),
            [](ControlBarModel&, QVariantMap& properties) {
                // A static list, so the bar made for this shot has no influence on the picture.
                properties.insert(QStringLiteral("reactions"), ControlBarModel::reactionKinds());
            }),
        { QStringLiteral("6-top-bar-pieces"), QSize(360, 48),
            view(QStringLiteral("Room"), QStringLiteral("TopBarPieces.qml")), AppModel::Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
                // The view model is made for this shot and belongs to `app`, while the room beside
                // it is the shared one.
                properties.insert(QStringLiteral("view"), QVariant::fromValue(sampleView(app, context)));
            } },
        { QStringLiteral("12-replay-waiting"), QSize(960, 540),
            view(QStringLiteral("Replay"), QStringLiteral("ReplayPlayerView.qml")), Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so hours, minutes and seconds
                // are all non-zero, the last two with a single digit.
                replayIn(app, context, properties, playback(QStringLiteral("waiting"), 3725));
            } },
        { QStringLiteral("12-replay-failed"), QSize(960, 540),
            view(QStringLiteral("Replay"), QStringLiteral("ReplayPlayerView.qml")), Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                // The info has to be empty here: replayIn() looks at the failure text only when
                // there is none.
                replayIn(app, context, properties, std::nullopt,
                    QStringLiteral("The recording could not be reached: the connection to the server was lost while "
                                   "the video was loading. Check your network connection; the video comes back by "
                                   "itself as soon as the server answers again."));
            } },
        { QStringLiteral("12-replay-loading"), QSize(960, 540),
            view(QStringLiteral("Replay"), QStringLiteral("ReplayPlayerView.qml")), Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                // Neither an info nor a failure, so the player is still without an answer when the
                // picture is taken.
                replayIn(app, context, properties, std::nullopt);
            } },
        { QStringLiteral("12-replay-playing"), QSize(960, 540),
            view(QStringLiteral("Replay"), QStringLiteral("ReplayPlayerView.qml")), Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                // 42 seconds agrees with the position "0:00:42.000" written in the still picture;
                // change both together.
                replayIn(app, context, properties, playingAt(42));
            } },
        { QStringLiteral("12-replay-ended"), QSize(960, 540),
            view(QStringLiteral("Replay"), QStringLiteral("ReplayPlayerView.qml")), Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                // Carries the status alone, with no start time, position or manifest.
                replayIn(app, context, properties, playback(QStringLiteral("ended")));
            } },
        { QStringLiteral("12-replay-monitor"), QSize(1280, 720),
            view(QStringLiteral("Replay"), QStringLiteral("BackstageMonitor.qml")), Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                // Just under a minute and not a whole number: rounding up gives 60 seconds,
                // cutting off gives 59, so the picture shows which of the two the countdown does.
                replayIn(app, context, properties, playback(QStringLiteral("waiting"), 59.9));
            } },
        { QStringLiteral("2-settings-page"), mainWindow, view(QStringLiteral("Main"), QStringLiteral("ShellView.qml")),
            Phase::SignedOut, {},
            [](AppModel* app, const ShotContext&, QVariantMap&) { app->setTab(AppModel::Tab::Settings); } },
        settingsShot(QStringLiteral("8-settings-general"), QStringLiteral("General")),
        settingsShot(QStringLiteral("8-settings-background"), QStringLiteral("Background & effects")),
        settingsShot(QStringLiteral("8-settings-audio"), QStringLiteral("Audio")),
        // Before the panes: the chat pane marks the sample room's messages seen, and the bar shows the unread dot.
        { QStringLiteral("9-sharing-bar"), QSize(760, 120),
            view(QStringLiteral("Share"), QStringLiteral("SharingBarShot.qml")), std::nullopt, {},
            [](AppModel*, const ShotContext& context, QVariantMap& properties) {
                // Ends the poll that "11-polls-host" left running in the shared room, so this shot
                // has to come after that one.
                SampleRoom::feed(*context.room, SampleData::clearPoll());
                properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
            } },
        { QStringLiteral("10-sharing-videos"), QSize(260, 440),
            view(QStringLiteral("Share"), QStringLiteral("SharingVideosShot.qml")), std::nullopt, {},
            [](AppModel*, const ShotContext& context, QVariantMap& properties) {
                // The shared room has no running poll here, because the sharing bar's shot just
                // before has cleared it.
                properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
            } },
        { QStringLiteral("7-share"), QSize(940, 620), view(QStringLiteral("Share"), QStringLiteral("SharePicker.qml")),
            std::nullopt, { { QStringLiteral("sample"), true } },
            [](AppModel*, const ShotContext& context, QVariantMap& properties) {
                // Adds the room to the map that already holds `sample`; shoot() hands both to the
                // view together.
                properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
            } },
        paneShot(QStringLiteral("12-people-host"), QStringLiteral("PeoplePane.qml"), false),
        paneShot(QStringLiteral("12-chat-host"), QStringLiteral("ChatPane.qml"), false),
        paneShot(QStringLiteral("12-qna-host"), QStringLiteral("QnaPane.qml"), false),
        paneShot(QStringLiteral("12-controls-host"), QStringLiteral("HostControlsPane.qml"), false),
        paneShot(QStringLiteral("12-qna-attendee"), QStringLiteral("QnaPane.qml"), true),
        paneShot(QStringLiteral("12-chat-attendee-off"), QStringLiteral("ChatPane.qml"), true,
            { QByteArrayLiteral(R"({"type":"chat:mode","mode":"disabled"})") }),
    };
}

} // namespace lectrova
