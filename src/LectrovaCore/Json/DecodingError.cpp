/*
 * Builds the error message once, so that what() can return a pointer into stored bytes.
 */
#include "LectrovaCore/Json/DecodingError.h"

namespace lectrova {

// m_what must stay declared last, since text() reads the other two members.
DecodingError::DecodingError(QString path, QString problem)
    : m_path(std::move(path))
    , m_problem(std::move(problem))
    , m_what(text().toStdString())
{
}

QString DecodingError::text() const
{
    return m_path.isEmpty() ? m_problem : m_path + QStringLiteral(": ") + m_problem;
}

} // namespace lectrova
