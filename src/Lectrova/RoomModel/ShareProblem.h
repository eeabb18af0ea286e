#pragma once

#include "LectrovaCore/MessageError.h"

namespace lectrova {

// Why a share could not start before anything was published.
class ShareProblem : public MessageError {
public:
    using MessageError::MessageError;

    [[nodiscard]] QString errorDescription() const { return message(); }

    // Computer sound is taken from the desktop's screen, which an X11 session lists.
    static ShareProblem sound()
    {
        return ShareProblem(
            QStringLiteral("Lectrova cannot see this desktop's screens, so it cannot share computer sound."));
    }
    static ShareProblem whiteboard() { return ShareProblem(QStringLiteral("The whiteboard could not be opened.")); }
};

} // namespace lectrova
