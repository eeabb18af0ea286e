/*
 * Builds the identifier once, on the first call, and returns a reference to it.
 */
#include "LectrovaCore/AppIdentity.h"

namespace lectrova {

const QString& appIdentifier()
{
    static const QString id = QStringLiteral("app.lectrova.desktop");
    return id;
}

} // namespace lectrova
