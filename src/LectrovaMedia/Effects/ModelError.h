#pragma once

#include <QString>

#include <exception>
#include <string>

namespace lectrova {

// Why a segmentation model file could not be turned into a network: truncated, malformed, or using an operation
// that the loader does not know.
class ModelError : public std::exception {
public:
    explicit ModelError(QString message)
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
