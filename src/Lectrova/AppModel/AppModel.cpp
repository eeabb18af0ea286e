/*
 * Holds the state the windows show and drives sign-in and the webinar list. At start, boot asks
 * the client for a stored session and picks the phase; signed in, refreshAsync then fills the
 * list, the user and the scheduling permission. A 401 during a reload goes through signOutAsync,
 * which empties that state and returns to SignedOut. The setters signal only real changes, and
 * those for the ticket and the room also sync the room window. Operations that carry on after a
 * wait first check that the model still exists.
 */
#include "Lectrova/AppModel/AppModel.h"

#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/AppModel/NoStore.h"
#include "Lectrova/AppModel/NullRoomWindow.h"
#include "Lectrova/AppModel/SystemMainWindow.h"
#include "Lectrova/Desktop/SystemDesktop.h"
#include "Lectrova/KeychainTokenStore.h"
#include "Lectrova/LocalRecorder/LocalRecorder.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

#include <qcoro/qcoroqml.h>

namespace lectrova {

namespace {

// An override of one address: only an https URL as written (a scheme in capitals is not taken).
std::optional<QUrl> httpsOverride(const Prefs& prefs, const QString& key)
{
    const QVariant value = prefs.value(key);
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    const QString text = value.toString();
    if (!text.startsWith(QLatin1String("https:"))) {
        return std::nullopt;
    }
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        return std::nullopt;
    }
    return url;
}

// Null from a view means no text, while an empty string stays a text that is set.
std::optional<QString> optionalText(const QVariant& value)
{
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

QVariant variantOf(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

// The views await `start` through QCoro's task type, which the QML engine must know before any view loads.
void registerQmlTask()
{
    QCoro::Qml::registerTypes();
}

} // namespace

// Runs while the QCoreApplication is being constructed, so an engine made after it finds the types
// registered.
Q_COREAPP_STARTUP_FUNCTION(registerQmlTask)

AppModel::AppModel(QObject* parent)
    : AppModel(Services {}, parent)
{
}

// Members are initialised in the order the class declares them, not the order written here.
// m_prefs must stay declared before m_config and m_deviceId, because both are read from *m_prefs.
AppModel::AppModel(Services services, QObject* parent)
    : QObject(parent)
    , m_roomWindow(services.roomWindow ? std::move(services.roomWindow) : std::make_shared<NullRoomWindow>())
    , m_prefs(services.prefs ? std::move(services.prefs) : std::make_shared<Prefs>())
    , m_config(services.config ? *services.config : configFromSettings(*m_prefs))
    , m_deviceId(deviceIdFromSettings(*m_prefs))
    , m_desktop(services.desktop ? std::move(services.desktop) : std::make_shared<SystemDesktop>())
    , m_mainWindow(services.mainWindow ? std::move(services.mainWindow) : std::make_shared<SystemMainWindow>())
    , m_makeRoom(std::move(services.makeRoom))
    , m_makeReprisa(services.makeReprisa ? std::move(services.makeReprisa) : ReprisaPlayerModel::idle())
    , m_clock(services.clock ? std::move(services.clock) : [] { return QDateTime::currentDateTimeUtc(); })
    , m_webinarList(WebinarRow::makeModel())
{
    // The texts depend on the time, so the rows are rebuilt on a timer from the list already held,
    // without asking the service.
    m_listRedraw.setInterval(AppTimings::current().listRedraw);
    QObject::connect(&m_listRedraw, &QTimer::timeout, this, [this] { updateWebinarList(); });
    m_listRedraw.start();
    if (!m_makeRoom) {
        // The factory captures shared pointers rather than the model, so it keeps the desktop, the
        // preferences and the share windows alive by itself.
        m_makeRoom = [desktop = m_desktop, prefs = m_prefs, surfaces = services.shareSurfaces](const JoinInfo& info,
                         const QString& displayName, const DeepLink& source, const MediaStart& start) {
            RoomServices services;
            if (surfaces) {
                services.surfaces = surfaces;
            }
            services.makeRecorder = [] { return std::make_shared<LocalRecorder>(); };
            services.desktop = desktop;
            services.prefs = prefs;
            return RoomModel::create(info, displayName, source, start, std::move(services));
        };
    }
    const QStringList arguments = services.arguments.value_or(QCoreApplication::arguments());
    // Needs m_config, since the default store's keyring item is named after the addresses. The
    // arguments matter only when no store was given.
    std::shared_ptr<TokenStore> store = services.store ? std::move(services.store) : tokenStoreFor(arguments, m_config);
    m_client = std::make_shared<APIClient>(m_config, std::move(store), std::move(services.transport),
        std::move(services.partTransport), services.uploadPauses);
}

AppModel::~AppModel()
{
    // The room ends with the application: its media stop here, on the main thread, rather than wherever the last
    // holder of the room happens to let it go, and nothing of it starts again.
    if (m_room && !m_room->hasLeft()) {
        m_room->leave();
    }
}

ServerConfig AppModel::configFromSettings(const Prefs& prefs)
{
    // Each address is replaced on its own: a refused "webURL" leaves the production web address
    // but keeps a valid "apiURL".
    ServerConfig config = ServerConfig::production();
    if (auto api = httpsOverride(prefs, QStringLiteral("apiURL"))) {
        config.api = *api;
    }
    if (auto web = httpsOverride(prefs, QStringLiteral("webURL"))) {
        config.web = *web;
    }
    return config;
}

QString AppModel::deviceIdFromSettings(Prefs& prefs)
{
    // Any stored string is returned as it is; a missing value or one of another type leads to a
    // new identifier.
    const QVariant stored = prefs.value(QStringLiteral("deviceId"));
    if (stored.typeId() == QMetaType::QString) {
        return stored.toString();
    }
    // The service may rely on this form: "mac-" and the first three groups of a lower-case UUID.
    const QString made = QStringLiteral("mac-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().left(18);
    // 18 characters are 8 + 1 + 4 + 1 + 4, three groups with their dashes, so the identifier has
    // 22 with its prefix. It must be stored, or the next start would make a different one.
    prefs.setValue(QStringLiteral("deviceId"), made);
    return made;
}

std::shared_ptr<TokenStore> AppModel::tokenStoreFor(const QStringList& arguments, const ServerConfig& config)
{
    // The flag alone decides, wherever it stands and whether or not a folder follows it.
    if (arguments.contains(QStringLiteral("--snapshots"))) {
        return std::make_shared<NoStore>();
    }
    return std::make_shared<KeychainTokenStore>(KeychainTokenStore::serviceFor(config));
}

// Properties.

void AppModel::setPhase(Phase phase)
{
    // The comparison keeps bindings from running again for an unchanged value; the other setters
    // follow the same pattern.
    if (m_phase != phase) {
        m_phase = phase;
        Q_EMIT phaseChanged();
    }
}

void AppModel::setUser(std::optional<UserProfile> user)
{
    if (m_user != user) {
        m_user = std::move(user);
        Q_EMIT userChanged();
    }
}

void AppModel::setWebinars(QList<WebinarListItem> webinars)
{
    if (m_webinars != webinars) {
        m_webinars = std::move(webinars);
        // The rows are rebuilt before the signal, so its listeners already find the new cards.
        updateWebinarList();
        Q_EMIT webinarsChanged();
    }
}

KeyedListModel* AppModel::webinarList() const
{
    return m_webinarList.get();
}

void AppModel::updateWebinarList()
{
    // Read once for the whole pass, so all cards are worked out for the same moment.
    const QDateTime now = m_clock();
    QList<WebinarRow> rows;
    rows.reserve(m_webinars.size());
    for (const WebinarListItem& item : std::as_const(m_webinars)) {
        rows.append(WebinarRow::at(item, now));
    }
    m_webinarList->setRows(std::move(rows));
}

void AppModel::setLoadingList(bool loading)
{
    if (m_loadingList != loading) {
        m_loadingList = loading;
        Q_EMIT loadingListChanged();
    }
}

void AppModel::setListError(std::optional<QString> text)
{
    if (m_listError != text) {
        m_listError = std::move(text);
        Q_EMIT listErrorChanged();
    }
}

void AppModel::setCanSchedule(bool can)
{
    if (m_canSchedule != can) {
        m_canSchedule = can;
        Q_EMIT canScheduleChanged();
    }
}

void AppModel::setNotice(std::optional<QString> notice)
{
    if (m_notice != notice) {
        m_notice = std::move(notice);
        Q_EMIT noticeChanged();
    }
}

void AppModel::setUploadStatus(std::optional<QString> text)
{
    if (m_uploadStatus != text) {
        m_uploadStatus = std::move(text);
        Q_EMIT uploadStatusChanged();
    }
}

void AppModel::setTicket(std::optional<JoinTicket> ticket)
{
    // Compared before the move, which leaves `ticket` without a dependable value. The signal goes
    // out before the sync, and both find the new ticket in place.
    const bool changed = m_ticket != ticket;
    m_ticket = std::move(ticket);
    if (changed) {
        Q_EMIT ticketChanged();
    }
    m_roomWindow->sync(*this);
}

void AppModel::setRoom(std::shared_ptr<RoomModel> room)
{
    // Compares pointers: only another room object, or none, counts as a change.
    const bool changed = m_room != room;
    m_room = std::move(room);
    if (changed) {
        Q_EMIT roomChanged();
    }
    m_roomWindow->sync(*this);
}

void AppModel::setTab(Tab tab)
{
    if (m_tab != tab) {
        m_tab = tab;
        Q_EMIT tabChanged();
    }
}

void AppModel::setShowJoin(bool show)
{
    if (m_showJoin != show) {
        m_showJoin = show;
        Q_EMIT showJoinChanged();
    }
}

void AppModel::setShowSchedule(bool show)
{
    if (m_showSchedule != show) {
        m_showSchedule = show;
        Q_EMIT showScheduleChanged();
    }
}

void AppModel::setJoinText(const QString& text)
{
    if (m_joinText != text) {
        m_joinText = text;
        Q_EMIT joinTextChanged();
    }
}

void AppModel::setResolving(bool resolving)
{
    if (m_resolving != resolving) {
        m_resolving = resolving;
        Q_EMIT resolvingChanged();
    }
}

void AppModel::setJoinError(std::optional<QString> text)
{
    if (m_joinError != text) {
        m_joinError = std::move(text);
        Q_EMIT joinErrorChanged();
    }
}

QVariant AppModel::userValue() const
{
    // Goes through JSON so that the views find the fields under the service's names.
    return m_user ? QVariant(toJson(*m_user).toVariantMap()) : QVariant();
}

QVariant AppModel::listErrorValue() const
{
    return variantOf(m_listError);
}

QVariant AppModel::noticeValue() const
{
    return variantOf(m_notice);
}

void AppModel::setNoticeValue(const QVariant& value)
{
    setNotice(optionalText(value));
}

QVariant AppModel::uploadStatusValue() const
{
    return variantOf(m_uploadStatus);
}

QVariant AppModel::ticketValue() const
{
    return m_ticket ? QVariant::fromValue(*m_ticket) : QVariant();
}

QVariant AppModel::joinErrorValue() const
{
    return variantOf(m_joinError);
}

void AppModel::setJoinErrorValue(const QVariant& value)
{
    setJoinError(optionalText(value));
}

// Sign-in and the list.

QCoro::Task<void> AppModel::boot()
{
    // `self` turns null if the model is destroyed during a wait, and the local `client` outlives
    // m_client. After each co_await, check `self` before touching a member.
    QPointer<AppModel> self(this);
    const std::shared_ptr<APIClient> client = m_client;
    const bool hasSession = co_await client->hasSession();
    if (!self) {
        co_return;
    }
    if (!hasSession) {
        setPhase(Phase::SignedOut);
        co_return;
    }
    std::optional<UserProfile> me;
    std::optional<APIError> failure;
    try {
        me = co_await client->me();
    } catch (const APIError& error) {
        failure = error;
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    if (me) {
        setUser(std::move(me));
        // The phase must be SignedIn before the reload, which otherwise returns at once. With the
        // user already set, the reload does not ask for the profile again.
        setPhase(Phase::SignedIn);
        co_await refreshAsync();
        co_return;
    }
    // Only a 401 counts as a refused session; another status, such as 503, falls through to the
    // signed-in state below.
    if (failure && failure->status() == 401) {
        setPhase(Phase::SignedOut);
        co_return;
    }
    // The service could not be asked: the stored session stays, and the list says why it is empty.
    setPhase(Phase::SignedIn);
    setListError(failure ? std::optional<QString>(failure->message()) : std::nullopt);
}

QCoro::Task<void> AppModel::refreshAsync()
{
    if (m_phase != Phase::SignedIn) {
        co_return;
    }
    QPointer<AppModel> self(this);
    const std::shared_ptr<APIClient> client = m_client;
    setLoadingList(true);

    std::optional<QList<WebinarListItem>> list;
    // The error is carried out of the handler because the 401 branch below has to wait, and
    // co_await is not allowed inside a catch block.
    std::optional<APIError> failure;
    try {
        list = co_await client->upcomingWebinars();
    } catch (const APIError& error) {
        failure = error;
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    if (!list) {
        if (failure && failure->status() == 401) {
            // Signing out waits too, so `self` is checked again before the loading flag is
            // cleared. After other failures the cards already shown stay.
            co_await signOutAsync();
            if (!self) {
                co_return;
            }
        } else if (failure) {
            setListError(failure->message());
        }
        setLoadingList(false);
        co_return;
    }
    // Shown before the remaining questions are asked, so the cards do not wait for them.
    setWebinars(std::move(*list));
    setListError(std::nullopt);

    // The user is missing when boot could not reach the service. A failure here is ignored, and
    // the next reload tries again.
    if (!m_user) {
        std::optional<UserProfile> me;
        try {
            me = co_await client->me();
        } catch (...) {
        }
        if (!self) {
            co_return;
        }
        if (me) {
            setUser(std::move(me));
        }
    }

    // Stays true when the question fails, so scheduling is withdrawn only on the service's own
    // answer.
    bool canCreate = true;
    try {
        canCreate = co_await client->canCreateWebinars();
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    setCanSchedule(canCreate);
    setLoadingList(false);
}

QCoro::Task<void> AppModel::signedIn(SessionResponse session)
{
    // User and phase come before the reload for the same reasons as in boot.
    setUser(std::move(session.user));
    setPhase(Phase::SignedIn);
    co_await refreshAsync();
}

QCoro::Task<void> AppModel::signOutAsync()
{
    QPointer<AppModel> self(this);
    const std::shared_ptr<APIClient> client = m_client;
    co_await client->logout();
    if (!self) {
        co_return;
    }
    // Runs only once logout has finished. The phase changes last, so whoever reacts to SignedOut
    // finds the user and the list already gone.
    setUser(std::nullopt);
    setWebinars({});
    setPhase(Phase::SignedOut);
}

// A QCoro task starts running when called, and dropping the returned object does not stop it.
void AppModel::refresh()
{
    // Nobody waits for it: the list, its spinner and its error line show how it went.
    refreshAsync();
}

void AppModel::signOut()
{
    signOutAsync();
}

void AppModel::showSettings()
{
    // The tab changes first, so the window comes forward with the settings already chosen.
    setTab(Tab::Settings);
    m_mainWindow->bringToFront();
}

} // namespace lectrova
