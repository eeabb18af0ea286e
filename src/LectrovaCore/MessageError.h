#pragma once

#include <QString>

#include <exception>
#include <string>

namespace lectrova {

// An error that is just a sentence: the error types that carry nothing else derive from it, so each stays a type
// of its own for callers to catch.
class MessageError : public std::exception {
public:
    explicit MessageError(QString message)
        : m_message(std::move(message))
        , m_what(m_message.toStdString())
    {
    }

    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

} // namespace lectrova
