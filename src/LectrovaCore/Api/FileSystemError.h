#pragma once

#include <QString>

#include <exception>
#include <string>

namespace lectrova {

// A local file could not be examined, opened or read; the text is the file system's own.
class FileSystemError : public std::exception {
public:
    explicit FileSystemError(QString text)
        : m_text(std::move(text))
        , m_what(m_text.toStdString())
    {
    }

    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_text;
    std::string m_what;
};

} // namespace lectrova
