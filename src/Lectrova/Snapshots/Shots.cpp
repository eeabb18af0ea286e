#include "Lectrova/Snapshots/Shots.h"

#include "Lectrova/RoomModel/ReprisaPlayer.h"
#include "Lectrova/Snapshots/SampleData.h"
#include "Lectrova/Snapshots/SampleRoom.h"
#include "Lectrova/Snapshots/ScriptedDevices.h"
#include "Lectrova/Snapshots/StillStreamPlayer.h"

namespace lectrova {

namespace {

QUrl view(const QString& module, const QString& file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/") + module + QLatin1Char('/') + file);
}

const QSize mainWindow(1120, 720);

// The sample room plays a replay that the service answered with `info`, or failed with `failure`.
void replayIn(AppModel* app, const ShotContext& context, QVariantMap& properties,
    const std::optional<PlaybackInfo>& info, const QString& failure = {})
{
    auto player = std::make_shared<ReprisaPlayer>(app->client(), context.joinInfo,
        std::make_unique<StillStreamPlayer>(), [start = context.start] { return start; });
    if (info) {
        player->take(*info);
    } else if (!failure.isEmpty()) {
        player->takeFailure(failure);
    }
    context.room->setReprisa(player);
    properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
}

PlaybackInfo playback(const QString& status, std::optional<double> secondsUntilStart = std::nullopt)
{
    PlaybackInfo info;
    info.status = status;
    info.secondsUntilStart = secondsUntilStart;
    return info;
}

} // namespace

QList<Shot> shots()
{
    using Phase = AppModel::Phase;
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
                app->setTicket(JoinTicket::make(context.joinInfo, DeepLink::host(QStringLiteral("w1"))));
                properties.insert(
                    QStringLiteral("devices"), QVariant::fromValue<QObject*>(ScriptedDevices::model(app)));
            } },
        { QStringLiteral("11-polls-host"), QSize(320, 640),
            view(QStringLiteral("Polls"), QStringLiteral("PollPane.qml")), std::nullopt, {},
            [](AppModel*, const ShotContext& context, QVariantMap& properties) {
                for (const QByteArray& event : SampleData::pollEvents()) {
                    SampleRoom::feed(*context.room, event);
                }
                properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
            } },
        { QStringLiteral("12-replay-waiting"), QSize(960, 540),
            view(QStringLiteral("Replay"), QStringLiteral("ReplayPlayerView.qml")), Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                replayIn(app, context, properties, playback(QStringLiteral("waiting"), 3725));
            } },
        { QStringLiteral("12-replay-failed"), QSize(960, 540),
            view(QStringLiteral("Replay"), QStringLiteral("ReplayPlayerView.qml")), Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                replayIn(app, context, properties, std::nullopt,
                    QStringLiteral("The recording could not be reached: the connection to the server was lost while "
                                   "the video was loading. Check your network connection; the video comes back by "
                                   "itself as soon as the server answers again."));
            } },
        { QStringLiteral("12-replay-loading"), QSize(960, 540),
            view(QStringLiteral("Replay"), QStringLiteral("ReplayPlayerView.qml")), Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                replayIn(app, context, properties, std::nullopt);
            } },
        { QStringLiteral("12-replay-ended"), QSize(960, 540),
            view(QStringLiteral("Replay"), QStringLiteral("ReplayPlayerView.qml")), Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                replayIn(app, context, properties, playback(QStringLiteral("ended")));
            } },
        { QStringLiteral("12-replay-monitor"), QSize(1280, 720),
            view(QStringLiteral("Replay"), QStringLiteral("BackstageMonitor.qml")), Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                replayIn(app, context, properties, playback(QStringLiteral("waiting"), 59.9));
            } },
    };
}

} // namespace lectrova
