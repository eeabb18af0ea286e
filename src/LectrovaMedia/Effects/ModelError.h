#pragma once

#include "LectrovaCore/MessageError.h"

#include <QString>

namespace lectrova {

// Why a segmentation model file could not be turned into a network: truncated, malformed, or using an operation
// that the loader does not know.
class ModelError : public MessageError {
public:
    using MessageError::MessageError;
};

} // namespace lectrova
