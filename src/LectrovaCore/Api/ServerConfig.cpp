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

QUrl ServerConfig::webPage(const QString& path) const
{
    QUrl url = web;
    QString base = url.path();
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    url.setPath(base + path);
    return url;
}

} // namespace lectrova
