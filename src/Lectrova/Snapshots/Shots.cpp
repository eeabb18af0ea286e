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

// The side panes, as the room view's 320-wide column shows them below its header.
const QSize sideColumn(320, 640);

// A side pane of the sample room with the panes' events fed; an attendee's view when `attendee` is set, in a room
// of its own (kept for the run) so the shared room stays the host's.
Shot paneShot(const QString& name, const QString& file, bool attendee, QList<QByteArray> more = {})
{
    return { name, sideColumn, view(QStringLiteral("Panes"), file), std::nullopt, {},
        [attendee, more](AppModel*, const ShotContext& context, QVariantMap& properties) {
            static std::vector<std::shared_ptr<RoomModel>> kept;
            std::shared_ptr<RoomModel> room = context.room;
            if (attendee) {
                room = SampleRoom::make(context.joinInfo);
                kept.push_back(room);
                SampleRoom::feed(*room, QByteArrayLiteral(R"({"type":"role:changed","role":"attendee"})"));
            }
            for (const QByteArray& event : SampleData::paneEvents() + more) {
                SampleRoom::feed(*room, event);
            }
            properties.insert(QStringLiteral("room"), QVariant::fromValue(room.get()));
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
