#pragma once

#include <QString>

#include <exception>
#include <string>

namespace lectrova {

// Why a recording file could not be made: the writer's own error (its domain, code and text), or this
// program's fallback.
class RecordingError : public std::exception {
public:
    RecordingError(QString domain, int code, QString message);

    // The writer gave no reason of its own.
    static RecordingError couldNotCreate();

    [[nodiscard]] const QString& domain() const { return m_domain; }
    [[nodiscard]] int code() const { return m_code; }
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_domain;
    int m_code;
    QString m_message;
    std::string m_what;
};

} // namespace lectrova
