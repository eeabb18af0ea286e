/*
 * Builds both media exceptions with a UTF-8 copy of the message, so what() has a pointer that
 * lasts as long as the exception.
 */
#include "LectrovaMedia/Protocol/MediaError.h"

namespace lectrova {

// m_what is made from m_message, as the parameter is already moved from; m_message must stay
// declared first.
MediaError::MediaError(qint64 status, QString message)
    : m_status(status)
    , m_message(std::move(message))
    , m_what(m_message.toStdString())
{
}

MediaTransportError::MediaTransportError(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toStdString())
{
}

} // namespace lectrova
