#pragma once

#include "Lectrova/AppModel/JoinTicket.h"
#include "Lectrova/AppModel/MainWindow.h"
#include "Lectrova/AppModel/RoomWindow.h"
#include "Lectrova/Desktop/Desktop.h"
#include "Lectrova/Lists/WebinarRow.h"
#include "Lectrova/Prefs/Prefs.h"
#include "Lectrova/RoomModel/ReprisaPlayerModel.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "LectrovaCore/Api/APIClient.h"
#include "LectrovaCore/Api/ServerConfig.h"
#include "LectrovaCore/Api/TokenStore.h"
#include "LectrovaCore/Api/Transport.h"
#include "LectrovaCore/Links/DeepLink.h"
#include "LectrovaCore/Records/SessionResponse.h"
#include "LectrovaCore/Records/UserProfile.h"
#include "LectrovaCore/Records/WebinarListItem.h"
#include "LectrovaCore/Room/MediaStart.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace lectrova {

// The one application-wide model: sign-in phase, webinar list, links and joins, the joined room, and the texts
// the windows show as feedback. Lives on the main thread; views read its properties and call its operations.
//
// Operations that wait on the service are coroutines for C++ callers, named with "Async"; the views start the same
// operation through the invokable of the plain name and see its outcome in the properties (or, for `start`, in the
// answer it hands back). They keep the client alive and check after every wait that the model still exists, so a
// model may go away while its own background work (opening a link, the reload after leaving, a recording upload) is
// still waiting.
class AppModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one AppModel and hands it to its windows.")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    // The signed-in user's profile as the service writes it ({id, email, name, personalWebinarId, …}), or null.
    Q_PROPERTY(QVariant user READ userValue NOTIFY userChanged)
    // The upcoming webinars, one row per card (WebinarRow).
    Q_PROPERTY(lectrova::KeyedListModel* webinars READ webinarList CONSTANT)
    Q_PROPERTY(bool loadingList READ loadingList NOTIFY loadingListChanged)
    Q_PROPERTY(QVariant listError READ listErrorValue NOTIFY listErrorChanged)
    Q_PROPERTY(bool canSchedule READ canSchedule NOTIFY canScheduleChanged)
    // Written by the views (a copy's confirmation) and cleared by the toast layer with null.
    Q_PROPERTY(QVariant notice READ noticeValue WRITE setNoticeValue NOTIFY noticeChanged)
    Q_PROPERTY(QVariant uploadStatus READ uploadStatusValue NOTIFY uploadStatusChanged)
    // The JoinTicket waiting for the pre-join screen ({id, info}), or null.
    Q_PROPERTY(QVariant ticket READ ticketValue NOTIFY ticketChanged)
    Q_PROPERTY(lectrova::RoomModel* room READ roomObject NOTIFY roomChanged)
    Q_PROPERTY(Tab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(bool showJoin READ showJoin WRITE setShowJoin NOTIFY showJoinChanged)
    Q_PROPERTY(bool showSchedule READ showSchedule WRITE setShowSchedule NOTIFY showScheduleChanged)
    Q_PROPERTY(QString joinText READ joinText WRITE setJoinText NOTIFY joinTextChanged)
    Q_PROPERTY(bool resolving READ resolving NOTIFY resolvingChanged)
    // The join sheet's Cancel clears it with null.
    Q_PROPERTY(QVariant joinError READ joinErrorValue WRITE setJoinErrorValue NOTIFY joinErrorChanged)
    Q_PROPERTY(QString deviceId READ deviceId CONSTANT)
    Q_PROPERTY(lectrova::Prefs* prefs READ prefsObject CONSTANT)
    // The service's web address in use (ServerConfig.web).
    Q_PROPERTY(QUrl webUrl READ webUrl CONSTANT)

public:
    enum class Phase { Loading, SignedOut, SignedIn };
    Q_ENUM(Phase)
    enum class Tab { Home, Settings };
    Q_ENUM(Tab)

    // Makes the room model of a join; the program's makes a room with the real media, a local recorder and the
    // model's desktop.
    using RoomFactory = std::function<std::shared_ptr<RoomModel>(
        const JoinInfo& info, const QString& displayName, const DeepLink& source, const MediaStart& start)>;

    // What the model is built from. Every field left empty gets the program's own: the process's arguments, the
    // network, the token store the arguments and addresses call for, the system desktop and main window, and a
    // room window manager that shows nothing until the views provide theirs.
    struct Services {
        std::optional<QStringList> arguments;
        std::optional<ServerConfig> config; // in place of the addresses from the settings
        Transport transport;
        Transport partTransport;
        UploadPauses uploadPauses;
        std::shared_ptr<TokenStore> store;
        // The preferences the models read and write; the application's settings when empty.
        std::shared_ptr<Prefs> prefs;
        std::shared_ptr<Desktop> desktop;
        std::shared_ptr<MainWindow> mainWindow;
        std::shared_ptr<RoomWindow> roomWindow;
        // The windows of a running share, for the rooms the default factory makes; none shows nothing.
        std::shared_ptr<ShareSurfaces> shareSurfaces;
        RoomFactory makeRoom;
        ReprisaPlayerModel::Factory makeReprisa;
        // The current time, for the list's texts; the system's when empty.
        std::function<QDateTime()> clock;
    };

    explicit AppModel(QObject* parent = nullptr);
    explicit AppModel(Services services, QObject* parent = nullptr);
    ~AppModel() override;

    // The addresses in use: the production ones, each replaced by its https override from the settings.
    [[nodiscard]] static ServerConfig configFromSettings(const Prefs& prefs);
    // This installation's identifier from the settings, made and stored on first use.
    [[nodiscard]] static QString deviceIdFromSettings(Prefs& prefs);
    // No keyring at all for a snapshot run; otherwise the keyring item of these addresses.
    [[nodiscard]] static std::shared_ptr<TokenStore> tokenStoreFor(
        const QStringList& arguments, const ServerConfig& config);

    // Properties.
    [[nodiscard]] Phase phase() const { return m_phase; }
    void setPhase(Phase phase);
    [[nodiscard]] const std::optional<UserProfile>& user() const { return m_user; }
    void setUser(std::optional<UserProfile> user);
    [[nodiscard]] const QList<WebinarListItem>& webinars() const { return m_webinars; }
    void setWebinars(QList<WebinarListItem> webinars);
    [[nodiscard]] KeyedListModel* webinarList() const;
    [[nodiscard]] bool loadingList() const { return m_loadingList; }
    [[nodiscard]] const std::optional<QString>& listError() const { return m_listError; }
    [[nodiscard]] bool canSchedule() const { return m_canSchedule; }
    [[nodiscard]] const std::optional<QString>& notice() const { return m_notice; }
    void setNotice(std::optional<QString> notice);
    [[nodiscard]] const std::optional<QString>& uploadStatus() const { return m_uploadStatus; }
    // Set by the recording upload; the snapshot mode sets it for its picture of the upload chip.
    void setUploadStatus(std::optional<QString> text);
    [[nodiscard]] const std::optional<JoinTicket>& ticket() const { return m_ticket; }
    // Every assignment, whatever its value, is followed by the room window's sync.
    void setTicket(std::optional<JoinTicket> ticket);
    [[nodiscard]] const std::shared_ptr<RoomModel>& room() const { return m_room; }
    [[nodiscard]] Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    [[nodiscard]] RoomWindow& roomWindow() const { return *m_roomWindow; }
    [[nodiscard]] bool showJoin() const { return m_showJoin; }
    void setShowJoin(bool show);
    [[nodiscard]] bool showSchedule() const { return m_showSchedule; }
    void setShowSchedule(bool show);
    [[nodiscard]] const QString& joinText() const { return m_joinText; }
    void setJoinText(const QString& text);
    [[nodiscard]] bool resolving() const { return m_resolving; }
    [[nodiscard]] const std::optional<QString>& joinError() const { return m_joinError; }
    // The join sheet clears it when the user cancels.
    void setJoinError(std::optional<QString> text);
    [[nodiscard]] APIClient& client() const { return *m_client; }
    [[nodiscard]] const ServerConfig& config() const { return m_config; }
    // The desktop the model opens, copies and keeps awake through; the settings page opens folders through it.
    [[nodiscard]] Desktop& desktop() const { return *m_desktop; }
    [[nodiscard]] QUrl webUrl() const { return m_config.web; }
    [[nodiscard]] const std::shared_ptr<Prefs>& prefs() const { return m_prefs; }
    [[nodiscard]] const QString& deviceId() const { return m_deviceId; }
    [[nodiscard]] bool keepingAwake() const { return m_awake != nullptr; }

    // Sign-in and the list.
    QCoro::Task<void> boot();
    QCoro::Task<void> refreshAsync();
    QCoro::Task<void> signedIn(SessionResponse session);
    QCoro::Task<void> signOutAsync();
    // Reloads the list, and the user and the scheduling permission with it.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void showSettings();

    // Links, joins and starting a webinar.
    Q_INVOKABLE void open(const QUrl& url);
    QCoro::Task<void> resolveAsync(DeepLink link);
    // Classifies the join sheet's text; false when it is no link of the application, else its resolution starts.
    Q_INVOKABLE bool resolve(const QString& text);
    // The failure of the service's start call, if any.
    QCoro::Task<std::optional<APIError>> startAsync(WebinarListItem item, bool endOther);
    // Starts (or rejoins) the listed webinar with this id; the answer is null, or the failed start as
    // {status, code, reason, message}. A webinar no longer listed answers null at once.
    Q_INVOKABLE QCoro::QmlTask start(const QString& webinarId, bool endOther);

    // Entering, leaving and ending the room.
    void enter(const JoinTicket& ticket, const QString& name, const MediaStart& start);
    // The pre-join screen's "Join Webinar": a ticket the views got from `ticket`, the name, and the media chosen.
    Q_INVOKABLE void enter(
        const QVariant& ticket, const QString& name, bool micOn, bool cameraOn, const QString& cameraId = QString());
    Q_INVOKABLE void leaveRoom();
    QCoro::Task<void> endRoomAsync();
    Q_INVOKABLE void endRoom();

    // What the views ask of the desktop: a text on the clipboard, confirmed by `confirmation` as the notice; a page of
    // the service's web address (the path appended to it) in the browser.
    Q_INVOKABLE void copy(const QString& text, const QString& confirmation);
    Q_INVOKABLE void openWebPage(const QString& path);

Q_SIGNALS:
    void phaseChanged();
    void userChanged();
    void webinarsChanged();
    void loadingListChanged();
    void listErrorChanged();
    void canScheduleChanged();
    void noticeChanged();
    void uploadStatusChanged();
    void ticketChanged();
    void roomChanged();
    void tabChanged();
    void showJoinChanged();
    void showScheduleChanged();
    void joinTextChanged();
    void resolvingChanged();
    void joinErrorChanged();

private:
    void setLoadingList(bool loading);
    void setListError(std::optional<QString> text);
    void setCanSchedule(bool can);
    void setResolving(bool resolving);
    void setRoom(std::shared_ptr<RoomModel> room);
    [[nodiscard]] RoomModel* roomObject() const { return m_room.get(); }
    [[nodiscard]] Prefs* prefsObject() const { return m_prefs.get(); }
    // Gives a new room the ways to reach the service that only the application has.
    void connectHooks(RoomModel& room, const JoinTicket& ticket);
    // Sends a finished recording to the service, with the upload chip's texts.
    void upload(const QString& file, const QString& webinarId);
    QCoro::Task<void> runUpload(QString file, QString webinarId, quint64 upload);
    void setUploadStatusFrom(quint64 upload, std::optional<QString> text);
    // A page of the service's web address: the path appended after a "/".
    [[nodiscard]] QUrl webPage(const QString& path) const;
    // Shows a failure of the join sheet's work where the user is looking.
    void reportJoinFailure(const QString& text);

    [[nodiscard]] QVariant userValue() const;
    [[nodiscard]] QVariant listErrorValue() const;
    [[nodiscard]] QVariant noticeValue() const;
    void setNoticeValue(const QVariant& value);
    [[nodiscard]] QVariant uploadStatusValue() const;
    [[nodiscard]] QVariant ticketValue() const;
    [[nodiscard]] QVariant joinErrorValue() const;
    void setJoinErrorValue(const QVariant& value);
    // Rebuilds the cards from the list at the current time.
    void updateWebinarList();

    Phase m_phase = Phase::Loading;
    std::optional<UserProfile> m_user;
    QList<WebinarListItem> m_webinars;
    bool m_loadingList = false;
    std::optional<QString> m_listError;
    bool m_canSchedule = true;
    std::optional<QString> m_notice;
    std::optional<QString> m_uploadStatus;
    std::optional<JoinTicket> m_ticket;
    std::shared_ptr<RoomModel> m_room;
    Tab m_tab = Tab::Home;
    std::shared_ptr<RoomWindow> m_roomWindow;
    bool m_showJoin = false;
    bool m_showSchedule = false;
    QString m_joinText;
    bool m_resolving = false;
    std::optional<QString> m_joinError;
    const std::shared_ptr<Prefs> m_prefs;
    ServerConfig m_config;
    QString m_deviceId;
    // Shared with the operations the model starts by itself, which may still be waiting on it after the model is
    // gone.
    std::shared_ptr<APIClient> m_client;
    std::shared_ptr<Desktop> m_desktop;
    std::shared_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<Desktop::AwakeActivity> m_awake;
    RoomFactory m_makeRoom;
    ReprisaPlayerModel::Factory m_makeReprisa;
    std::function<QDateTime()> m_clock;
    std::unique_ptr<RowListModel<WebinarRow>> m_webinarList;
    // The cards' texts follow the time: "Starts in 12 min", then 11, …
    QTimer m_listRedraw;
    // Uploads are numbered; the chip's text remembers which one wrote it, so that one upload never clears or
    // overwrites what a later one shows.
    quint64 m_uploads = 0;
    quint64 m_uploadStatusFrom = 0;
};

} // namespace lectrova
