/*
 * Converts the answer that asks for a second sign-in step between JSON and its record.
 */
#include "LectrovaCore/Records/MfaChallenge.h"

#include "LectrovaCore/Json/JsonWriter.h"

namespace lectrova {

template <> MfaChallenge fromJson<MfaChallenge>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    // The braces fill the struct by position, so these reads must keep the order in which its
    // fields are declared.
    return { r.required<bool>(QStringLiteral("mfaRequired")), r.required<QString>(QStringLiteral("mfaToken")) };
}

QJsonObject toJson(const MfaChallenge& challenge)
{
    return JsonWriter()
        .put(QStringLiteral("mfaRequired"), challenge.mfaRequired)
        .put(QStringLiteral("mfaToken"), challenge.mfaToken)
        .object();
}

} // namespace lectrova
