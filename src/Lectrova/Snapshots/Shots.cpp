#include "Lectrova/Snapshots/Shots.h"

#include "Lectrova/Snapshots/SampleData.h"
#include "Lectrova/Snapshots/SampleRoom.h"
#include "Lectrova/Snapshots/ScriptedDevices.h"
#include "Lectrova/Views/Room/ControlBarModel.h"
#include "Lectrova/Views/Room/RecordPopoverModel.h"
#include "Lectrova/Views/Room/RoomViewModel.h"

namespace lectrova {

namespace {

QUrl view(const QString& module, const QString& file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/") + module + QLatin1Char('/') + file);
}

const QSize mainWindow(1120, 720);

// The room window's own state over the sample room, living as long as the shot's application model.
RoomViewModel* sampleView(AppModel* app, const ShotContext& context)
{
    auto* view = new RoomViewModel(app);
    view->setRoom(context.room.get());
    return view;
}

// The control bar over the sample room, with `setUp` changing the room window's state before it is drawn.
Shot controlBarShot(const QString& name, QSize size, std::function<void(RoomViewModel&)> setUp = {})
{
    return { name, size, view(QStringLiteral("Room"), QStringLiteral("ControlBar.qml")), AppModel::Phase::SignedIn, {},
        [setUp](AppModel* app, const ShotContext& context, QVariantMap& properties) {
            RoomViewModel* view = sampleView(app, context);
            if (setUp) {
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
            auto* bar = new ControlBarModel(app);
            bar->setRoom(context.room.get());
            bar->setView(sampleView(app, context));
            fill(*bar, properties);
        } };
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
        controlBarShot(QStringLiteral("6-control-bar"), QSize(1120, 91)),
        controlBarShot(QStringLiteral("6-control-bar-record"), QSize(1120, 520),
            [](RoomViewModel& view) { view.setShowRecord(true); }),
        controlBarShot(
            QStringLiteral("6-control-bar-end"), QSize(1120, 520), [](RoomViewModel& view) { view.askEnd(); }),
        barContentShot(QStringLiteral("6-more-menu"), QSize(260, 220), QStringLiteral("MoreMenu.qml"),
            [](ControlBarModel& bar, QVariantMap& properties) {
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
                properties.insert(QStringLiteral("reactions"), ControlBarModel::reactions());
            }),
        { QStringLiteral("6-top-bar-pieces"), QSize(360, 48),
            view(QStringLiteral("Room"), QStringLiteral("TopBarPieces.qml")), AppModel::Phase::SignedIn, {},
            [](AppModel* app, const ShotContext& context, QVariantMap& properties) {
                properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
                properties.insert(QStringLiteral("view"), QVariant::fromValue(sampleView(app, context)));
            } },
        { QStringLiteral("9-sharing-bar"), QSize(760, 120),
            view(QStringLiteral("Share"), QStringLiteral("SharingBarShot.qml")), std::nullopt, {},
            [](AppModel*, const ShotContext& context, QVariantMap& properties) {
                SampleRoom::feed(*context.room, SampleData::clearPoll());
                properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
            } },
        { QStringLiteral("10-sharing-videos"), QSize(260, 440),
            view(QStringLiteral("Share"), QStringLiteral("SharingVideosShot.qml")), std::nullopt, {},
            [](AppModel*, const ShotContext& context, QVariantMap& properties) {
                properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
            } },
        { QStringLiteral("7-share"), QSize(940, 620), view(QStringLiteral("Share"), QStringLiteral("SharePicker.qml")),
            std::nullopt, { { QStringLiteral("sample"), true } },
            [](AppModel*, const ShotContext& context, QVariantMap& properties) {
                properties.insert(QStringLiteral("room"), QVariant::fromValue(context.room.get()));
            } },
    };
}

} // namespace lectrova
