#pragma once

#include <QString>

namespace lectrova {

// The application's reverse-domain name: the keychain service of the production service, the settings'
// organisation and the prefix of worker thread names start from it.
[[nodiscard]] const QString& appIdentifier();

} // namespace lectrova
