/*
 * Decides what the pre-join screen shows and what the user enters the room with. The functions
 * keep no state; canJoin() measures the name through joinName(), so the name checked is the name
 * entered with. Absent values mostly lead to empty text or defaults instead of errors.
 */
#include "Lectrova/Presenters/PreJoin/PreJoinRules.h"

#include "LectrovaCore/Api/APIError.h"
#include "LectrovaCore/Text/DateTimeText.h"
#include "LectrovaCore/Text/IndiaTime.h"
#include "LectrovaCore/Text/TextRules.h"

namespace lectrova::PreJoinRules {

bool needsPasscode(const JoinInfo& info)
{
    return !info.roomToken && info.passcodeRequired;
}

bool canJoin(bool busy, const QString& name, const QString& passcode, bool needsPasscode)
{
    // The length is taken after trimming: " A " counts as one character and is too short, "Al" is
    // enough.
    return !busy && TextRules::characterCount(joinName(name)) >= 2 && !(needsPasscode && passcode.isEmpty());
}

QString startName(const JoinInfo& info)
{
    // An absent askName counts as no, so the field starts with the participant's name.
    return info.askName.value_or(false) ? QString() : info.participant.name;
}

QString joinName(const QString& typed)
{
    return TextRules::trimBlanks(typed);
}

QString roleLabel(ParticipantRole role)
{
    return label(role).toUpper();
}

QString timeLine(const JoinInfo& info, const QDateTime& now)
{
    const std::optional<QDateTime> start = ISO8601::parse(info.webinar.scheduledAt);
    if (!start) {
        return {};
    }
    QString line = IndiaTime::dayAndTime(*start, now);
    if (info.webinar.host) {
        line += QStringLiteral(" \u00B7 hosted by ") + info.webinar.host->name;
    }
    return line;
}

// Rethrows the failure to sort it by type: status 403 gets its own wording, other service errors
// show their message. The pointer must not be null, as std::rethrow_exception requires.
QString passcodeFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.status() == 403 ? QStringLiteral("That passcode is not right.") : error.message();
    } catch (...) {
    }
    return {};
}

QString noRoomToken()
{
    return QStringLiteral("This webinar needs a passcode.");
}

MediaStart mediaStart(bool staff, const std::optional<Devices>& devices)
{
    MediaStart start;
    // With no device values, the result keeps the defaults of MediaStart.
    if (!devices) {
        return start;
    }
    start.micOn = staff && devices->micOn && devices->micAllowed;
    start.cameraOn = staff && devices->cameraOn && devices->cameraAllowed && devices->hasCameras;
    if (!devices->cameraId.isEmpty()) {
        start.cameraId = devices->cameraId;
    }
    return start;
}

bool showsPicture(bool cameraOn, bool cameraAllowed, bool hasCameras)
{
    return cameraOn && cameraAllowed && hasCameras;
}

QString placeholderText(bool cameraDenied, bool hasCameras)
{
    // Denied access is told first, even when no camera is found either.
    if (cameraDenied) {
        return QStringLiteral("Camera access is off for Lectrova");
    }
    return hasCameras ? QStringLiteral("Camera is off") : QStringLiteral("No camera found");
}

QString toggleTip(const QString& label, bool on)
{
    return QStringLiteral("Turn ") + label.toLower() + (on ? QStringLiteral(" off") : QStringLiteral(" on"));
}

QString avatarName(const QString& typed, const JoinInfo& info)
{
    return typed.isEmpty() ? info.participant.name : typed;
}

} // namespace lectrova::PreJoinRules
