/*
 * Keeps the message as QString and as std::string, because what() must return a char pointer that
 * lives as long as the exception.
 */
#include "LectrovaMedia/Recorder/RecordingError.h"

namespace lectrova {

RecordingError::RecordingError(QString domain, int code, QString message)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_message(std::move(message))
    , m_what(m_message.toStdString())
{
}

RecordingError RecordingError::couldNotCreate()
{
    return RecordingError(QStringLiteral("Lectrova"), 2, QStringLiteral("The recording file could not be created."));
}

} // namespace lectrova
