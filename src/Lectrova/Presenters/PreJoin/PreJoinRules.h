#pragma once

#include "LectrovaCore/Records/JoinInfo.h"
#include "LectrovaCore/Room/MediaStart.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>

namespace lectrova {

// The rules of the pre-join screen, over plain values so that tables of cases test them.
namespace PreJoinRules {

// The passcode field shows, and a passcode is asked of the service: no room token yet, and the service wants one.
[[nodiscard]] bool needsPasscode(const JoinInfo& info);

// "Join Webinar" is enabled: not joining, a name of at least two characters once blanks around it are gone, and a
// passcode typed when one is needed (blanks count as typed).
[[nodiscard]] bool canJoin(bool busy, const QString& name, const QString& passcode, bool needsPasscode);

// The name field's first text: empty when the service asks for a name, else the name the service has.
[[nodiscard]] QString startName(const JoinInfo& info);
// The name entered with: without blanks at either end.
[[nodiscard]] QString joinName(const QString& typed);

// "HOST", "CO-HOST", "PANELIST" or "ATTENDEE".
[[nodiscard]] QString roleLabel(ParticipantRole role);

// "Today, 4:30 pm IST · hosted by Tara Quinn"; without the host part when none is named; empty (no line at all)
// when the start time does not read.
[[nodiscard]] QString timeLine(const JoinInfo& info, const QDateTime& now);

// The error line's text for a failed passcode check; empty for a failure that is no service error.
[[nodiscard]] QString passcodeFailure(const std::exception_ptr& failure);
[[nodiscard]] QString noRoomToken();

// What the device model held when the user joined.
struct Devices {
    bool micOn = false;
    bool micAllowed = false;
    bool cameraOn = false;
    bool cameraAllowed = false;
    bool hasCameras = false;
    QString cameraId;
};
// Staff enter with what is switched on and could be opened; attendees with nothing. The camera id is passed for
// every role when one is chosen.
[[nodiscard]] MediaStart mediaStart(bool staff, const std::optional<Devices>& devices);

// The preview shows the live picture rather than the placeholder.
[[nodiscard]] bool showsPicture(bool cameraOn, bool cameraAllowed, bool hasCameras);
// The placeholder's line.
[[nodiscard]] QString placeholderText(bool cameraDenied, bool hasCameras);
// The round toggles' tooltip: "Turn microphone off", "Turn video on", ….
[[nodiscard]] QString toggleTip(const QString& label, bool on);
// The avatar's name: the typed name when there is one, else the service's.
[[nodiscard]] QString avatarName(const QString& typed, const JoinInfo& info);

} // namespace PreJoinRules

} // namespace lectrova
