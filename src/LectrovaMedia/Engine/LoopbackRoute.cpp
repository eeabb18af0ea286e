#include "LectrovaMedia/Engine/LoopbackRoute.h"

#include <QHostAddress>

namespace lectrova {

bool LoopbackRoute::isLoopbackHost(const QString& host)
{
    // A fully qualified "localhost." is the same name; nothing is looked up, so only the name itself counts.
    const QString name = host.endsWith(QLatin1Char('.')) ? host.chopped(1) : host;
    if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    QHostAddress address;
    return address.setAddress(name) && address.isLoopback();
}

QStringList LoopbackRoute::localAddressesFor(const QUrl& mediaServer)
{
    if (!mediaServer.isValid() || !isLoopbackHost(mediaServer.host())) {
        return {};
    }
    return { QStringLiteral("127.0.0.1") };
}

} // namespace lectrova
