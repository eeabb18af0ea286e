/*
 * Supplies the built-in service addresses as one shared constant, created on the first call.
 */
#include "LectrovaCore/Api/ServerConfig.h"

namespace lectrova {

const ServerConfig& ServerConfig::production()
{
    static const ServerConfig config {
        QUrl(QStringLiteral("https://api.lectrova.app")),
        QUrl(QStringLiteral("https://lectrova.app")),
    };
    return config;
}

} // namespace lectrova
