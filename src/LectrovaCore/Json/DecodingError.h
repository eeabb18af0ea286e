#pragma once

#include <QString>

#include <exception>
#include <string>

namespace lectrova {

// Why a JSON value could not be read as a record: where (a key path such as "user.email") and what was wrong.
class DecodingError : public std::exception {
public:
    DecodingError(QString path, QString problem);

    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] const QString& problem() const { return m_problem; }
    [[nodiscard]] QString text() const;
    [[nodiscard]] const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_path;
    QString m_problem;
    std::string m_what;
};

} // namespace lectrova
