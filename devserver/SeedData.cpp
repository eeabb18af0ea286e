/*
 * Builds the demo data a ServiceState starts with: accounts, webinars, room tokens, join links and
 * poll sets. seedServiceState runs from the ServiceState constructor and writes through that
 * object's public methods, so the tables it fills must already be constructed. The records point
 * at one another by plain id strings that nothing here checks, so an id has to read the same
 * wherever it is used. Webinar times are computed from the moment of seeding, which keeps each
 * webinar at the same stage whatever day the service starts.
 */
#include "devserver/SeedData.h"

#include "devserver/ServiceState.h"

#include <QJsonArray>
#include <QJsonObject>

namespace devserver {

namespace {

// Every key is written for every question type, so a reader finds the same shape everywhere:
// settings that a type does not use stay 0 or an empty array. The trailing parameters are
// positional, so a rating question has to pass empty lists and two zeros to reach scale.
QJsonObject question(const QString& id, const QString& type, const QString& text, bool required,
    const QStringList& options = {}, const QList<int>& correct = {}, int minChars = 0, int maxChars = 0, int scale = 0)
{
    // The indexes are copied one by one because QJsonArray has a ready conversion for string lists
    // but none for QList<int>.
    QJsonArray correctArray;
    for (int index : correct) {
        correctArray.append(index);
    }
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("type"), type },
        { QStringLiteral("text"), text }, { QStringLiteral("required"), required },
        { QStringLiteral("options"), QJsonArray::fromStringList(options) }, { QStringLiteral("correct"), correctArray },
        { QStringLiteral("minChars"), minChars }, { QStringLiteral("maxChars"), maxChars },
        { QStringLiteral("scale"), scale } };
}

// This set is not a quiz, so no question names correct options. The first question uses scale 5,
// the second offers three options, and the last limits its text to between 10 and 500 characters.
// Question ids such as "q1" appear again in the library set, so they identify a question only
// together with the id of its set.
QJsonArray livePollSets()
{
    return QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("ps-feedback") },
        { QStringLiteral("name"), QStringLiteral("Session feedback") }, { QStringLiteral("quiz"), false },
        { QStringLiteral("questions"),
            QJsonArray { question(QStringLiteral("q1"), QStringLiteral("rating"),
                             QStringLiteral("How useful was this session?"), true, {}, {}, 0, 0, 5),
                question(QStringLiteral("q2"), QStringLiteral("multiple"),
                    QStringLiteral("Which topics should we cover next?"), false,
                    { QStringLiteral("Pricing"), QStringLiteral("Integrations"), QStringLiteral("Roadmap") }),
                question(QStringLiteral("q3"), QStringLiteral("long"), QStringLiteral("Anything else?"), false, {}, {},
                    10, 500) } },
        { QStringLiteral("updatedAt"), QStringLiteral("2026-11-02T09:30:00Z") } } };
}

// Entries in correct are zero-based positions in options: the { 1 } of the first question selects
// "Growth", the second of its three options. Reordering the options therefore means changing that
// index too.
QJsonArray hostPollLibrary()
{
    return QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("ps-quiz") },
        { QStringLiteral("name"), QStringLiteral("Product quiz") }, { QStringLiteral("quiz"), true },
        { QStringLiteral("questions"),
            QJsonArray { question(QStringLiteral("q1"), QStringLiteral("single"),
                             QStringLiteral("Which plan includes recording?"), true,
                             { QStringLiteral("Starter"), QStringLiteral("Growth"), QStringLiteral("Both") }, { 1 }),
                question(QStringLiteral("q2"), QStringLiteral("short"), QStringLiteral("Name one integration."), true,
                    {}, {}, 3, 80) } } } };
}

} // namespace

// Meant to run once per state: accounts and webinars are appended without a check for duplicates,
// so a second run would add them all again, while tokens, join passes and polls would just be
// replaced under their keys.
void seedServiceState(ServiceState& state)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Drops the milliseconds so that the derived times fall on whole seconds: 10:15:30.482 becomes
    // 10:15:30.000.
    const QDateTime wholeNow = now.addMSecs(-now.time().msec());

    // The initialisers follow the member order of Account, ending with password, totpCode, plan,
    // personalWebinarId and avatarUrl. Those five share one optional string type, so swapping two
    // of them would still compile.
    state.addAccount(
        Account { QStringLiteral("u-host"), seed::hostEmail, QStringLiteral("Asha Rao"), QStringLiteral("host"),
            seed::hostPassword, std::nullopt, QStringLiteral("growth"), seed::liveJoinCode, std::nullopt });
    // Has no password and no authenticator code, which leaves the e-mailed code as its way to sign
    // in.
    state.addAccount(Account { QStringLiteral("u-code"), seed::codeEmail, QStringLiteral("Chitra Menon"),
        QStringLiteral("host"), std::nullopt, std::nullopt, QStringLiteral("growth"), std::nullopt, std::nullopt });
    // Covers the two-step sign-in with both a password and an authenticator code. It also has no
    // plan, so it doubles as the account that may not create webinars.
    state.addAccount(Account { QStringLiteral("u-mfa"), seed::mfaEmail, QStringLiteral("Meera Iyer"),
        QStringLiteral("host"), seed::mfaPassword, seed::mfaTotpCode, std::nullopt, std::nullopt, std::nullopt });

    Webinar live;
    live.id = seed::liveWebinarId;
    live.ownerId = QStringLiteral("u-host");
    live.type = QStringLiteral("live");
    live.title = QStringLiteral("Quarterly Product Update");
    live.description = QStringLiteral("What shipped this quarter and what comes next.");
    // Scheduled ten minutes ago and started eight minutes ago, so the session began two minutes
    // late and has 50 of its 60 planned minutes left at seeding.
    live.scheduledAt = wholeNow.addSecs(-10 * 60);
    live.durationMinutes = 60;
    live.status = QStringLiteral("live");
    live.maxAttendees = 500;
    live.registeredCount = 128;
    live.joinCode = seed::liveJoinCode;
    live.slug = QStringLiteral("quarterly-product-update");
    live.hostKey = seed::liveHostKey;
    live.startedAt = wholeNow.addSecs(-8 * 60);
    state.addWebinar(live);

    Webinar scheduled;
    scheduled.id = seed::scheduledWebinarId;
    scheduled.ownerId = QStringLiteral("u-host");
    scheduled.type = QStringLiteral("live");
    scheduled.title = QStringLiteral("Onboarding Clinic");
    scheduled.description = QStringLiteral("Weekly questions and answers for new customers.");
    // startedAt stays unset here, as in the other webinars that are not live.
    scheduled.scheduledAt = wholeNow.addDays(1);
    scheduled.durationMinutes = 45;
    scheduled.status = QStringLiteral("scheduled");
    scheduled.registrationRequired = true;
    scheduled.registeredCount = 12;
    scheduled.recurrenceText = QStringLiteral("Every Tuesday");
    scheduled.joinCode = QStringLiteral("2718281828");
    scheduled.slug = QStringLiteral("onboarding-clinic");
    scheduled.hostKey = QStringLiteral("hk-scheduled-9b2e");
    state.addWebinar(scheduled);

    Webinar passcode;
    passcode.id = seed::passcodeWebinarId;
    passcode.ownerId = QStringLiteral("u-host");
    passcode.type = QStringLiteral("live");
    passcode.title = QStringLiteral("Partners Briefing");
    passcode.description = QStringLiteral("For partners only.");
    passcode.scheduledAt = wholeNow.addSecs(2 * 3600);
    passcode.durationMinutes = 30;
    passcode.status = QStringLiteral("scheduled");
    // The one seeded webinar with a passcode; in the others the optional stays absent.
    passcode.passcode = seed::webinarPasscode;
    passcode.joinCode = QStringLiteral("1414213562");
    passcode.slug = QStringLiteral("partners-briefing");
    passcode.hostKey = QStringLiteral("hk-passcode-51d0");
    state.addWebinar(passcode);

    Webinar ended;
    ended.id = seed::endedWebinarId;
    ended.ownerId = QStringLiteral("u-host");
    ended.type = QStringLiteral("live");
    ended.title = QStringLiteral("Annual Review");
    ended.description = QStringLiteral("The year in numbers.");
    ended.scheduledAt = wholeNow.addDays(-1);
    ended.durationMinutes = 90;
    // The status is set directly, so no ended handler is involved, and a later endWebinar call for
    // this id returns without doing anything.
    ended.status = QStringLiteral("ended");
    ended.registeredCount = 240;
    ended.joinCode = QStringLiteral("1732050807");
    ended.slug = QStringLiteral("annual-review");
    ended.hostKey = QStringLiteral("hk-ended-0a77");
    state.addWebinar(ended);

    Webinar replay;
    replay.id = seed::replayWebinarId;
    replay.ownerId = QStringLiteral("u-host");
    replay.type = QStringLiteral("simulive");
    replay.title = QStringLiteral("Product Tour");
    replay.description = QStringLiteral("A recorded walk through the product.");
    replay.scheduledAt = wholeNow.addSecs(-2 * 60);
    replay.durationMinutes = 60;
    replay.status = QStringLiteral("ready");
    replay.registrationRequired = true;
    replay.registeredCount = 64;
    replay.joinCode = QStringLiteral("2236067977");
    replay.slug = QStringLiteral("product-tour");
    replay.hostKey = QStringLiteral("hk-replay-3e85");
    // Playback starts at the scheduled time, two minutes before seeding. The recording runs for
    // 3600 seconds, matching the 60 minutes above, so a client that joins at once is 120 seconds
    // in with 3480 seconds to go.
    replay.replayStartsAt = replay.scheduledAt;
    replay.replayDurationSeconds = 3600;
    state.addWebinar(replay);

    // Leaves RoomGrant::waiting at its default of false, so no seeded participant starts in the
    // waiting room.
    const auto grant
        = [](const QString& webinarId, const QString& participantId, const QString& name, const QString& role) {
              return RoomGrant { webinarId, participantId, name, role };
          };
    // The host gets room tokens directly, without a join link. The participant id is the same in
    // both webinars, but grants are matched by webinar and participant together, so a role change
    // in one leaves the other alone.
    state.issueRoomToken(
        grant(seed::liveWebinarId, QStringLiteral("host:u-host"), QStringLiteral("Asha Rao"), QStringLiteral("host")),
        seed::hostRoomToken);
    state.issueRoomToken(
        grant(seed::replayWebinarId, QStringLiteral("host:u-host"), QStringLiteral("Asha Rao"), QStringLiteral("host")),
        seed::replayHostRoomToken);

    // One row of the table below, combining what the join pass and the room grant need. An empty
    // roomToken means that the link has no fixed token.
    struct Link {
        QString joinToken;
        QString webinarId;
        QString participantId;
        QString name;
        QString role;
        bool askName;
        QString roomToken;
    };
    const Link links[] = {
        { seed::cohostJoinToken, seed::liveWebinarId, QStringLiteral("p-cohost-1"), QStringLiteral("Ravi Kumar"),
            QStringLiteral("cohost"), false, seed::cohostRoomToken },
        { seed::panelistJoinToken, seed::liveWebinarId, QStringLiteral("p-panelist-1"), QStringLiteral("Neha Singh"),
            QStringLiteral("panelist"), false, seed::panelistRoomToken },
        { seed::attendeeJoinToken, seed::liveWebinarId, QStringLiteral("p-attendee-1"), QStringLiteral("Vikram Shah"),
            QStringLiteral("attendee"), false, seed::attendeeRoomToken },
        { seed::openJoinToken, seed::liveWebinarId, {}, QStringLiteral("Guest"), QStringLiteral("attendee"), true, {} },
        { seed::passcodeJoinToken, seed::passcodeWebinarId, QStringLiteral("p-attendee-2"),
            QStringLiteral("Farah Khan"), QStringLiteral("attendee"), false, {} },
        { seed::scheduledJoinToken, seed::scheduledWebinarId, QStringLiteral("p-attendee-3"),
            QStringLiteral("Arjun Das"), QStringLiteral("attendee"), false, {} },
        { seed::endedJoinToken, seed::endedWebinarId, QStringLiteral("p-attendee-4"), QStringLiteral("Lena Fischer"),
            QStringLiteral("attendee"), false, {} },
        { seed::replayJoinToken, seed::replayWebinarId, QStringLiteral("p-attendee-5"), QStringLiteral("Kiran Patel"),
            QStringLiteral("attendee"), false, seed::replayRoomToken },
    };
    // Turns each row into a join pass and, where a room token is given, also into a grant. The
    // attendee of the passcode webinar, for example, gets a pass but no grant, so hasParticipant
    // does not find them right after seeding.
    for (const auto& link : links) {
        JoinPass pass { link.webinarId, link.participantId, link.name, link.role, link.askName, std::nullopt };
        if (!link.roomToken.isEmpty()) {
            // The pass and the grant must carry the same token and the same identity; otherwise
            // the link would hand out a token that roomGrant does not know or that admits somebody
            // else.
            pass.roomToken = link.roomToken;
            state.issueRoomToken(grant(link.webinarId, link.participantId, link.name, link.role), link.roomToken);
        }
        // Comes last because the state stores a copy: a room token set on the local pass after
        // this call would be lost.
        state.addJoinPass(link.joinToken, pass);
    }

    // Webinar polls are keyed by webinar id and the library by account id, so the two sets live in
    // separate tables and do not mix.
    state.setSavedPolls(seed::liveWebinarId, livePollSets());
    state.setPollLibrary(QStringLiteral("u-host"), hostPollLibrary());
}

} // namespace devserver
