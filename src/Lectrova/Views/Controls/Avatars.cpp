/*
 * Passes both calls straight to AvatarLook and keeps no state, so equal names go through the same
 * rules.
 */
#include "Lectrova/Views/Controls/Avatars.h"

#include "Lectrova/Presenters/Look/AvatarLook.h"

namespace lectrova {

QString Avatars::initials(const QString& name) const
{
    return AvatarLook::initials(name);
}

QColor Avatars::color(const QString& name) const
{
    return AvatarLook::color(name);
}

} // namespace lectrova
