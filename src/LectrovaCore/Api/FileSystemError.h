#pragma once

#include "LectrovaCore/MessageError.h"

#include <QString>

namespace lectrova {

// A local file could not be examined, opened or read; the text is the file system's own.
class FileSystemError : public MessageError {
public:
    using MessageError::MessageError;
    [[nodiscard]] const QString& text() const { return message(); }
};

} // namespace lectrova
