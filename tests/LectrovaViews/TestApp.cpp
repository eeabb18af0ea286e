#include "Lectrova/App/Application.h"

#include <QByteArray>
#include <QUrl>

#include <cstring>
#include <vector>

// The program as the end-to-end tests run it: pointed at the local stand-in service with "--service <origin>"
// (taken out of the arguments before the program sees them). Everything else is the program itself.
int main(int argc, char** argv)
{
    std::optional<lectrova::ServerConfig> config;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--service") == 0 && i + 1 < argc) {
            const QUrl origin(QString::fromLocal8Bit(argv[++i]));
            config = lectrova::ServerConfig { origin, origin };
            continue;
        }
        rest.push_back(argv[i]);
    }
    int count = int(rest.size());
    rest.push_back(nullptr);
    return lectrova::runApplication(count, rest.data(), config);
}
