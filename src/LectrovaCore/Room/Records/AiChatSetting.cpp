/*
 * Builds, compares and converts the assistant's chat setting; neither text is checked against the
 * listed values here, so an unknown mode is carried along.
 */
#include "LectrovaCore/Room/Records/AiChatSetting.h"

#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Room/Records/TextEquivalence.h"

namespace lectrova {

AiChatSetting::AiChatSetting(QString mode, QString audience)
    : mode(std::move(mode))
    , audience(std::move(audience))
{
}

bool operator==(const AiChatSetting& a, const AiChatSetting& b)
{
    return sameText(a.mode, b.mode) && sameText(a.audience, b.audience);
}

template <> AiChatSetting fromJson<AiChatSetting>(const QJsonValue& value, const QString& path)
{
    const JsonReader reader(value, path);
    // Both arguments are QString, so swapping them would still compile. C++ leaves open which of
    // the two is read first.
    return AiChatSetting(
        reader.required<QString>(QStringLiteral("mode")), reader.required<QString>(QStringLiteral("audience")));
}

QJsonObject toJson(const AiChatSetting& setting)
{
    return JsonWriter()
        .put(QStringLiteral("mode"), setting.mode)
        .put(QStringLiteral("audience"), setting.audience)
        .object();
}

} // namespace lectrova
