/*
 * Turns the JSON answer of the media server into the list of ICE servers for a peer connection.
 * Reading is lenient: a malformed entry is passed over while the good ones are kept, and a missing
 * or mistyped list counts as an empty one. The result therefore holds at least one server, the
 * fallback if need be.
 */
#include "LectrovaMedia/Engine/IceServer.h"

#include <QJsonArray>

namespace lectrova {

QList<IceServer> IceServer::fromAnswer(const QJsonObject& answer, const QString& fallbackStun)
{
    QList<IceServer> servers;
    const QJsonValue list = answer.value(QStringLiteral("iceServers"));
    const QJsonArray entries = list.isArray() ? list.toArray() : QJsonArray();
    for (const QJsonValue& value : entries) {
        if (!value.isObject()) {
            continue;
        }
        const QJsonObject entry = value.toObject();
        const QJsonValue urls = entry.value(QStringLiteral("urls"));
        QStringList addresses;
        if (urls.isString()) {
            addresses.append(urls.toString());
        } else if (urls.isArray()) {
            // One element that is not a string discards the entry's whole address list, as
            // toString() would have made an empty address of it.
            bool allTexts = true;
            for (const QJsonValue& url : urls.toArray()) {
                allTexts = allTexts && url.isString();
                addresses.append(url.toString());
            }
            if (!allTexts) {
                addresses.clear();
            }
        }
        // Servers on port 53 are skipped.
        addresses.removeIf([](const QString& address) {
            // "turn:host:53" meets the first test and "turn:host:53?transport=udp" the second,
            // while "turn:host:5349" meets neither and stays.
            return address.endsWith(QStringLiteral(":53")) || address.contains(QStringLiteral(":53?"));
        });
        if (addresses.isEmpty()) {
            continue;
        }
        IceServer server;
        server.urls = addresses;
        if (entry.value(QStringLiteral("username")).isString()) {
            server.username = entry.value(QStringLiteral("username")).toString();
        }
        if (entry.value(QStringLiteral("credential")).isString()) {
            server.credential = entry.value(QStringLiteral("credential")).toString();
        }
        servers.append(server);
    }
    if (servers.isEmpty()) {
        servers.append(IceServer { { fallbackStun }, std::nullopt, std::nullopt });
    }
    return servers;
}

} // namespace lectrova
