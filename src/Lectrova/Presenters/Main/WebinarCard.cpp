/*
 * Picks the colours and button wording of a webinar card from its kind and flags, and recognises
 * the refusal that means the host is busy elsewhere.
 */
#include "Lectrova/Presenters/Main/WebinarCard.h"

#include "Lectrova/Presenters/Look/Brand.h"

namespace lectrova::WebinarCard {

PillLook pill(const QString& kind)
{
    if (kind == QLatin1String("live")) {
        return { QColor(Qt::white), Brand::live() };
    }
    if (kind == QLatin1String("soon")) {
        return { QColor(0x9A, 0x4A, 0x12), Brand::faded(Brand::orange(), 0.2) };
    }
    if (kind == QLatin1String("replay")) {
        return { Brand::action(), Brand::faded(Brand::blue(), 0.12) };
    }
    // Takes "recurring" and any kind not named above, so an unknown kind still gets a neutral
    // pill.
    return { Brand::secondary(), Brand::pageBg() };
}

std::optional<QColor> stripe(bool live, bool soon)
{
    // Tested first, so a webinar flagged both live and soon gets the live colour.
    if (live) {
        return Brand::live();
    }
    if (soon) {
        return Brand::orange();
    }
    return std::nullopt;
}

QString startTitle(bool live)
{
    return live ? QStringLiteral("Rejoin") : QStringLiteral("Start");
}

QColor startTone(bool live)
{
    return live ? Brand::live() : Brand::action();
}

bool anotherIsLive(const APIError& refusal)
{
    return refusal.code() == QLatin1String("HOST_BUSY") || refusal.reason() == QLatin1String("HOST_BUSY");
}

} // namespace lectrova::WebinarCard
