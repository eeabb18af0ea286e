#pragma once

#include "LectrovaCore/ApiTestSupport.h"

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Desktop/Desktop.h"
#include "ScratchPrefs.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

// Readable failures for the texts the models show.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace lectrova::test {

// A desktop that records what was asked of it.
class FakeDesktop final : public Desktop {
public:
    class Activity final : public AwakeActivity {
    public:
        explicit Activity(int& live)
            : m_live(live)
        {
            ++m_live;
        }
        ~Activity() override { --m_live; }

    private:
        int& m_live;
    };

    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    void copyText(const QString& text) override { copied.append(text); }
    void revealFile(const QString& path) override { revealed.append(path); }
    std::unique_ptr<AwakeActivity> keepAwake(const QString& reason) override
    {
        awakeReasons.append(reason);
        return std::make_unique<Activity>(liveActivities);
    }

    QList<QUrl> opened;
    QStringList copied;
    QStringList revealed;
    QStringList awakeReasons;
    int liveActivities = 0;
};

// A room window manager that records every sync with what the model held at that moment.
class FakeRoomWindow final : public RoomWindow {
public:
    struct Sync {
        bool ticket;
        bool room;
    };

    void sync(AppModel& model) override
    {
        syncs.push_back({ model.ticket().has_value(), model.room() != nullptr });
        open = syncs.back().ticket || syncs.back().room;
    }
    [[nodiscard]] bool exists() const override { return open; }
    void bringToFront() override { ++fronted; }
    void enterFullScreen() override { ++fullScreens; }

    std::vector<Sync> syncs;
    bool open = false;
    int fronted = 0;
    int fullScreens = 0;
};

class FakeMainWindow final : public MainWindow {
public:
    void bringToFront() override { ++fronted; }
    int fronted = 0;
};

// A replay player that counts what the room asks of it.
class FakeReprisa final : public ReprisaPlayerModel {
public:
    void start() override
    {
        ++starts;
        if (onStart) {
            onStart();
        }
    }
    void apply(const std::optional<PlaybackView>&) override { }
    void stop() override { ++stops; }

    std::function<void()> onStart;
    int starts = 0;
    int stops = 0;
};

// Answers by method and path ("GET /auth/me"); anything unlisted is a 500 the test did not expect.
class Routes {
public:
    Routes& on(const QString& route, TransportResponse response)
    {
        m_answers.insert(route, std::move(response));
        return *this;
    }
    Routes& onJson(const QString& route, const QJsonObject& body) { return on(route, respondJson(200, body)); }
    Routes& fail(const QString& route, int status, const QString& code = QStringLiteral("ERR"),
        const QString& message = QStringLiteral("It did not work."))
    {
        return on(route,
            respondJson(status,
                QJsonObject { { QStringLiteral("error"),
                    QJsonObject { { QStringLiteral("code"), code }, { QStringLiteral("message"), message } } } }));
    }
    // No HTTP answer: the network transport's own failure.
    Routes& offline(const QString& route)
    {
        m_throws.insert(route, false);
        return *this;
    }
    // A failure that is no service error at all.
    Routes& broken(const QString& route)
    {
        m_throws.insert(route, true);
        return *this;
    }

    [[nodiscard]] FakeTransport::Handler handler() const;

private:
    QHash<QString, TransportResponse> m_answers;
    QHash<QString, bool> m_throws; // true: not a service error
};

QJsonObject webinarJson(const QString& id, const QString& status = QStringLiteral("scheduled"));
QJsonObject webinarsPage(const QList<QJsonObject>& items);
QJsonObject joinInfoJson(const QString& webinarId = QStringLiteral("w1"),
    const QString& roomsUrl = QStringLiteral("https://rooms.test"), const QString& type = QStringLiteral("live"),
    bool withRoomToken = true);

// One application model over a scripted service, fake windows and a fake desktop, with the test addresses
// "https://api.test" and "https://web.test" configured as the user's overrides in the given preferences (a scratch
// store of the fixture's own when none is given).
struct ModelFixture {
    explicit ModelFixture(const Routes& routes, bool storedSession = true, std::shared_ptr<Prefs> prefs = nullptr);
    ~ModelFixture();

    [[nodiscard]] QStringList paths() const; // "METHOD /path" of every request, in order
    [[nodiscard]] int count(const QString& route) const;

    // What the room factory was given, and the rooms it made.
    struct MadeRoom {
        JoinInfo info;
        QString name;
        DeepLink source;
        MediaStart start;
        std::shared_ptr<RoomModel> room;
    };

    std::shared_ptr<FakeTransport> fake;
    std::shared_ptr<FakeTransport> storage; // the upload's parts: every PUT is stored
    std::shared_ptr<MemoryTokenStore> store;
    QList<MadeRoom> rooms;
    QList<std::shared_ptr<FakeReprisa>> players;
    QList<bool> startedUnconnected; // per player start: the room had not connected yet
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::shared_ptr<FakeRoomWindow> roomWindow = std::make_shared<FakeRoomWindow>();
    std::shared_ptr<FakeMainWindow> mainWindow = std::make_shared<FakeMainWindow>();
    ScratchPrefs settings;
    std::shared_ptr<Prefs> prefs;
    std::unique_ptr<AppModel> model;
};

// A ticket for the webinar "w1" whose rooms address is `roomsUrl`.
JoinTicket ticketFor(const QString& roomsUrl = QStringLiteral("http://127.0.0.1:9"),
    DeepLink source = DeepLink::join(QStringLiteral("tok-1234567890abcdef")),
    const QString& type = QStringLiteral("live"), bool withRoomToken = true);

// Shortens the models' intervals (all but the room-token refresh) for one test and puts the real ones back afterwards.
class ShortTimings {
public:
    ShortTimings();
    ~ShortTimings();

private:
    AppTimings m_saved;
};

} // namespace lectrova::test
