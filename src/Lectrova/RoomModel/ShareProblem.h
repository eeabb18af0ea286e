#pragma once

#include "LectrovaCore/MessageError.h"

namespace lectrova {

// Why a share could not start before anything was published.
class ShareProblem : public MessageError {
public:
    using MessageError::MessageError;

    [[nodiscard]] QString errorDescription() const { return message(); }

    static ShareProblem sound()
    {
        return ShareProblem(
            QStringLiteral("Lectrova needs the Screen & System Audio Recording permission to share computer sound."));
    }
    static ShareProblem whiteboard()
    {
        return ShareProblem(
            QStringLiteral("Lectrova needs the Screen & System Audio Recording permission to share the whiteboard."));
    }
};

} // namespace lectrova
