#pragma once

#include <QString>

// The demo fixtures of the local stand-in service: every seeded password, code, key and token in one place.
// They are documented in devserver/README.md and admit nothing beyond this loopback-only stand-in.
namespace devserver::seed {

// Accounts.
inline const QString hostEmail = QStringLiteral("host@lectrova.test");
inline const QString hostPassword = QStringLiteral("host-password");
inline const QString codeEmail = QStringLiteral("code@lectrova.test"); // no password sign-in: e-mailed code only
inline const QString mfaEmail = QStringLiteral("mfa@lectrova.test");
inline const QString mfaPassword = QStringLiteral("mfa-password");
inline const QString mfaTotpCode = QStringLiteral("135790");
// The code "sent" by e-mail to any account (it must have been asked for first, and works once).
inline const QString emailedCode = QStringLiteral("246810");

// Webinars, all hosted by the host account.
inline const QString liveWebinarId = QStringLiteral("w-live");
inline const QString scheduledWebinarId = QStringLiteral("w-scheduled");
inline const QString passcodeWebinarId = QStringLiteral("w-passcode");
inline const QString endedWebinarId = QStringLiteral("w-ended");
inline const QString replayWebinarId = QStringLiteral("w-replay");
inline const QString webinarPasscode = QStringLiteral("314159");
inline const QString liveHostKey = QStringLiteral("hk-live-4c1f");
inline const QString liveJoinCode = QStringLiteral("4815162342");

// Join tokens and the room tokens they hand out. A join token is 16 to 128 letters, digits, "-" and "_", as the
// client takes one from a "lectrova:join/" link.
inline const QString hostRoomToken = QStringLiteral("rt-host-live");
inline const QString cohostJoinToken = QStringLiteral("jt-cohost-live-01");
inline const QString cohostRoomToken = QStringLiteral("rt-cohost-live");
inline const QString panelistJoinToken = QStringLiteral("jt-panelist-live");
inline const QString panelistRoomToken = QStringLiteral("rt-panelist-live");
inline const QString attendeeJoinToken = QStringLiteral("jt-attendee-live");
inline const QString attendeeRoomToken = QStringLiteral("rt-attendee-live");
inline const QString openJoinToken = QStringLiteral("jt-open-live-guest"); // asks for a name, new participant each time
inline const QString passcodeJoinToken = QStringLiteral("jt-attendee-passcode");
inline const QString scheduledJoinToken = QStringLiteral("jt-attendee-scheduled");
inline const QString endedJoinToken = QStringLiteral("jt-attendee-ended");
inline const QString replayJoinToken = QStringLiteral("jt-attendee-replay");
inline const QString replayRoomToken = QStringLiteral("rt-attendee-replay");
inline const QString replayHostRoomToken = QStringLiteral("rt-host-replay");

} // namespace devserver::seed

namespace devserver {

class ServiceState;

// Fills a fresh state with the fixtures above; times are relative to now.
void seedServiceState(ServiceState& state);

} // namespace devserver
