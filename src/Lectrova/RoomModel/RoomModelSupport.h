#pragma once

#include "LectrovaCore/Async/Detach.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace lectrova {

// Whether a frame received while waiting for the room's first full state marks the room joined: longer than 20
// bytes, with "state:sync" in its first 40 bytes read as UTF-8 (a character cut at the 40th byte spoils it).
[[nodiscard]] bool marksJoined(const QByteArray& frame);

// The user-facing text of a failed media or capture operation.
[[nodiscard]] QString errorText(const std::exception_ptr& error);

} // namespace lectrova
