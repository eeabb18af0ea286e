#include "LectrovaMedia/Engine/LoopbackRoute.h"

#include <gtest/gtest.h>

using namespace lectrova;

namespace {

struct RouteCase {
    const char* mediaServer;
    bool loopback;
};

// The media server's address (the rooms address with its media path) and whether the ICE agent is handed the
// loopback address for it.
const RouteCase routeCases[] = {
    { "https://127.0.0.1:8480/partytracks", true },
    { "http://127.0.0.1:39211/partytracks", true },
    { "https://127.45.6.7/partytracks", true }, // the whole 127.0.0.0/8 block is this machine
    { "https://localhost:8480/partytracks", true },
    { "https://LocalHost/partytracks", true },
    { "https://localhost./partytracks", true },
    { "https://[::1]:8480/partytracks", true },
    { "https://192.168.1.20:8480/partytracks", false }, // another machine on the network
    { "https://10.0.0.5/partytracks", false },
    { "https://rooms.lectrova.example/partytracks", false },
    { "https://localhost.example.com/partytracks", false },
    { "https://128.0.0.1/partytracks", false },
    { "https://[::2]/partytracks", false },
    { "https://0.0.0.0/partytracks", false },
    { "not an address", false },
    { "", false },
};

} // namespace

TEST(LoopbackRoute, LoopbackOnlyForAMediaServerOnThisMachine)
{
    for (const RouteCase& c : routeCases) {
        const QStringList expected = c.loopback ? QStringList { QStringLiteral("127.0.0.1") } : QStringList {};
        EXPECT_EQ(LoopbackRoute::localAddressesFor(QUrl(QString::fromUtf8(c.mediaServer))), expected) << c.mediaServer;
    }
}
