/*
 * Builds the body that schedules a webinar and converts it to and from JSON. The constructor takes
 * every field but the type, which starts as "live"; reading from JSON therefore constructs the
 * record first and sets the type afterwards. Values are stored as given, with no check of ranges
 * or of the chat mode's wording.
 */
#include "LectrovaCore/Records/NewWebinar.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

// Parameters carry the same names as the fields, so code added to the body would see the
// parameters, and the strings among them have already been moved from. The last four flags before
// the passcode sit side by side with the same type, so the compiler cannot notice two of them
// swapped in a call.
NewWebinar::NewWebinar(QString title, QString description, QString scheduledAt, qint64 durationMinutes,
    QString timezone, qint64 maxAttendees, bool registrationRequired, QString chatMode, bool qnaEnabled,
    bool recordingEnabled, bool raiseHandEnabled, bool pollsEnabled, std::optional<QString> passcode)
    : title(std::move(title))
    , description(std::move(description))
    , scheduledAt(std::move(scheduledAt))
    , durationMinutes(durationMinutes)
    , timezone(std::move(timezone))
    , maxAttendees(maxAttendees)
    , registrationRequired(registrationRequired)
    , chatMode(std::move(chatMode))
    , qnaEnabled(qnaEnabled)
    , recordingEnabled(recordingEnabled)
    , raiseHandEnabled(raiseHandEnabled)
    , pollsEnabled(pollsEnabled)
    , passcode(std::move(passcode))
{
}

template <> NewWebinar fromJson<NewWebinar>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    // Held in a local because the constructor has no parameter for it.
    const auto type = r.required<QString>(QStringLiteral("type"));
    // Arguments match the constructor by position, not by key. C++ leaves the order in which they
    // are evaluated open, so with several bad keys it is not fixed which one is reported.
    NewWebinar webinar(r.required<QString>(QStringLiteral("title")), r.required<QString>(QStringLiteral("description")),
        r.required<QString>(QStringLiteral("scheduledAt")), r.required<qint64>(QStringLiteral("durationMinutes")),
        r.required<QString>(QStringLiteral("timezone")), r.required<qint64>(QStringLiteral("maxAttendees")),
        r.required<bool>(QStringLiteral("registrationRequired")), r.required<QString>(QStringLiteral("chatMode")),
        r.required<bool>(QStringLiteral("qnaEnabled")), r.required<bool>(QStringLiteral("recordingEnabled")),
        r.required<bool>(QStringLiteral("raiseHandEnabled")), r.required<bool>(QStringLiteral("pollsEnabled")),
        r.optional<QString>(QStringLiteral("passcode")));
    // Replaces the default "live" with the text that was read, whatever it is.
    webinar.type = type;
    return webinar;
}

QJsonObject toJson(const NewWebinar& webinar)
{
    return JsonWriter()
        .put(QStringLiteral("type"), webinar.type)
        .put(QStringLiteral("title"), webinar.title)
        .put(QStringLiteral("description"), webinar.description)
        .put(QStringLiteral("scheduledAt"), webinar.scheduledAt)
        .put(QStringLiteral("durationMinutes"), webinar.durationMinutes)
        .put(QStringLiteral("timezone"), webinar.timezone)
        .put(QStringLiteral("maxAttendees"), webinar.maxAttendees)
        .put(QStringLiteral("registrationRequired"), webinar.registrationRequired)
        .put(QStringLiteral("chatMode"), webinar.chatMode)
        .put(QStringLiteral("qnaEnabled"), webinar.qnaEnabled)
        .put(QStringLiteral("recordingEnabled"), webinar.recordingEnabled)
        .put(QStringLiteral("raiseHandEnabled"), webinar.raiseHandEnabled)
        .put(QStringLiteral("pollsEnabled"), webinar.pollsEnabled)
        .put(QStringLiteral("passcode"), webinar.passcode)
        .object();
}

} // namespace lectrova
