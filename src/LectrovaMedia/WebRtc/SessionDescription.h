#pragma once

#include "LectrovaCore/MessageError.h"

#include <QString>

namespace lectrova {

struct SessionDescription {
    enum class Type { offer, answer };
    Type type = Type::offer;
    QString sdp;
};

// A failure reported by webrtcbin (a refused description, an offer it could not make), with its own text.
class WebRtcError : public MessageError {
public:
    using MessageError::MessageError;
};

} // namespace lectrova
