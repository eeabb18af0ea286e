#include "Lectrova/Snapshots/Shots.h"

#include "Lectrova/Snapshots/SampleData.h"
#include "Lectrova/Snapshots/SampleRoom.h"
#include "Lectrova/Snapshots/ScriptedDevices.h"

namespace lectrova {

namespace {

QUrl view(const QString& module, const QString& file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/") + module + QLatin1Char('/') + file);
}

const QSize mainWindow(1120, 720);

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
