/*
 * Runs an application model against scripted services, so that tests need no network, room server
 * or real windows. A test fills a Routes with answers by method and path; ModelFixture turns it
 * into a fake transport, passes that and the other fakes to AppModel as its services, and keeps
 * the rooms and players which the model's factories create. Requests stay recorded on the fake,
 * where paths() and count() read them back. ShortTimings works beside this: it edits the shared
 * timings in place until it is destroyed.
 */
#include "AppModelTestSupport.h"

#include <QCoreApplication>

#include <stdexcept>

namespace lectrova::test {

FakeTransport::Handler Routes::handler() const
{
    // Both tables are captured by value, so the handler may outlive the Routes, and routes added
    // after this call do not reach it.
    return [answers = m_answers, throws = m_throws](const TransportRequest& request) {
        const QString route = QString::fromLatin1(request.method) + QLatin1Char(' ') + pathOf(request);
        // Failures are looked up before answers, so a route given to both on() and offline() fails
        // whichever was called first. The contains() test is needed because value() gives false
        // for a missing route, which would read as offline.
        if (throws.contains(route)) {
            if (throws.value(route)) {
                throw std::runtime_error("not a service failure");
            }
            throw APIError::offline();
        }
        return answers.value(route, respond(500, R"({"error":{"code":"UNEXPECTED","message":"Unexpected request."}})"));
    };
}

QJsonObject webinarJson(const QString& id, const QString& status)
{
    return {
        { QStringLiteral("id"), id },
        { QStringLiteral("type"), QStringLiteral("live") },
        { QStringLiteral("title"), QStringLiteral("Webinar ") + id },
        { QStringLiteral("scheduledAt"), QStringLiteral("2026-03-14T09:30:00Z") },
        { QStringLiteral("durationMinutes"), 60 },
        { QStringLiteral("status"), status },
    };
}

QJsonObject webinarsPage(const QList<QJsonObject>& items)
{
    QJsonArray array;
    for (const auto& item : items) {
        array.append(item);
    }
    // The total is the length of this list, so three items give a total of 3 under a page size of
    // 50: nothing further to fetch.
    return { { QStringLiteral("items"), array }, { QStringLiteral("page"), 1 }, { QStringLiteral("pageSize"), 50 },
        { QStringLiteral("total"), array.size() } };
}

QJsonObject joinInfoJson(const QString& webinarId, const QString& roomsUrl, const QString& type, bool withRoomToken)
{
    QJsonObject info {
        { QStringLiteral("webinar"),
            QJsonObject {
                { QStringLiteral("id"), webinarId },
                { QStringLiteral("type"), type },
                { QStringLiteral("title"), QStringLiteral("Launch") },
                { QStringLiteral("scheduledAt"), QStringLiteral("2026-03-14T09:30:00Z") },
                { QStringLiteral("durationMinutes"), 60 },
                { QStringLiteral("status"), QStringLiteral("live") },
            } },
        { QStringLiteral("participant"),
            QJsonObject { { QStringLiteral("id"), QStringLiteral("p1") },
                { QStringLiteral("name"), QStringLiteral("Ravi") },
                { QStringLiteral("role"), QStringLiteral("host") } } },
        { QStringLiteral("passcodeRequired"), false },
        { QStringLiteral("roomsUrl"), roomsUrl },
    };
    // Without a token the key is absent altogether, not null or empty.
    if (withRoomToken) {
        info.insert(QStringLiteral("roomToken"), QStringLiteral("room-tok"));
    }
    return info;
}

JoinTicket ticketFor(const QString& roomsUrl, DeepLink source, const QString& type, bool withRoomToken)
{
    return JoinTicket::make(
        fromJson<JoinInfo>(joinInfoJson(QStringLiteral("w1"), roomsUrl, type, withRoomToken), {}), std::move(source));
}

ModelFixture::ModelFixture(const Routes& routes, bool storedSession, std::shared_ptr<Prefs> givenPrefs)
    : fake(makeFake(routes.handler()))
    , storage(makeFake([](const TransportRequest& request) {
        // The tag is the body's length in quotes: a 5-byte part gets "5", a request without a body
        // "0". Parts of equal length therefore share a tag.
        return respond(
            200, {}, { { "ETag", "\"" + QByteArray::number(request.body.value_or(QByteArray()).size()) + "\"" } });
    }))
    , store(std::make_shared<MemoryTokenStore>(storedSession
              ? std::optional<StoredTokens>(StoredTokens { QStringLiteral("acc"), QStringLiteral("ref") })
              : std::nullopt))
    , prefs(givenPrefs ? std::move(givenPrefs) : settings.prefs)
{
    // Written before the model is built at the end, so it can find the addresses from the start.
    // Preferences passed in by the test have these two keys overwritten.
    prefs->setValue(QStringLiteral("apiURL"), QStringLiteral("https://api.test"));
    prefs->setValue(QStringLiteral("webURL"), QStringLiteral("https://web.test"));
    AppModel::Services services;
    services.arguments = QStringList { QStringLiteral("lectrova") };
    services.transport = fake->transport();
    // Upload parts get a transport of their own, which keeps them out of paths() and count().
    services.partTransport = storage->transport();
    services.uploadPauses = UploadPauses { { std::chrono::milliseconds(0), std::chrono::milliseconds(0),
        std::chrono::milliseconds(0), std::chrono::milliseconds(0) } };
    // Rooms without media: these tests never join a room server, so no engine is ever asked for.
    services.makeRoom
        = [this](const JoinInfo& info, const QString& name, const DeepLink& source, const MediaStart& start) {
              RoomServices roomServices;
              roomServices.media.make = [](const QString&, const QString&) { return std::shared_ptr<RoomMedia>(); };
              roomServices.media.cameras = [] { return QList<RoomCamera>(); };
              roomServices.media.prepare = {};
              roomServices.desktop = desktop;
              roomServices.prefs = prefs;
              auto room = RoomModel::create(info, name, source, start, std::move(roomServices));
              rooms.append({ info, name, source, start, room });
              return room;
          };
    services.makeReprisa = [this](APIClient&, const JoinInfo&) {
        auto player = std::make_shared<FakeReprisa>();
        // Evaluated when the player starts, not when it is made: true if the newest room has no
        // room token yet, false if it has one or no room exists.
        player->onStart
            = [this] { startedUnconnected.append(!rooms.isEmpty() && !rooms.last().room->roomToken().has_value()); };
        players.append(player);
        return player;
    };
    services.store = store;
    services.desktop = desktop;
    services.roomWindow = roomWindow;
    services.mainWindow = mainWindow;
    services.prefs = prefs;
    model = std::make_unique<AppModel>(std::move(services));
}

ModelFixture::~ModelFixture()
{
    // The room is left while the model still exists. Clearing the list afterwards matters because
    // its entries share ownership of the rooms.
    if (model && model->room()) {
        model->room()->leave();
    }
    model.reset();
    rooms.clear();
    // Work the model left running ends on its own; let it, before the transport goes.
    QCoreApplication::processEvents();
}

QStringList ModelFixture::paths() const
{
    QStringList out;
    for (const auto& request : fake->requests) {
        out.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + pathOf(request));
    }
    return out;
}

int ModelFixture::count(const QString& route) const
{
    // Compares the whole text, so "GET /a" does not count "GET /a/b".
    return static_cast<int>(paths().count(route));
}

ShortTimings::ShortTimings()
    : m_saved(AppTimings::current())
{
    // A reference, so the edits reach the shared timings; the untouched values were copied to
    // m_saved before this body runs.
    auto& timings = AppTimings::current();
    // The room-token refresh keeps its long intervals: its requests would mix into what these tests count.
    timings.reconcile = std::chrono::milliseconds(10);
    timings.rebuild = std::chrono::milliseconds(10);
    timings.recordingScene = std::chrono::milliseconds(10);
    timings.uploadChip = std::chrono::milliseconds(30);
}

ShortTimings::~ShortTimings()
{
    AppTimings::current() = m_saved;
}

} // namespace lectrova::test
