#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace lectrova {

// The one error of every service call. Windows show `message` and branch on `status`, `code` and `reason`.
class APIError : public std::exception {
public:
    APIError(qint64 status, QString code, QString message, std::optional<QString> reason = std::nullopt);

    [[nodiscard]] qint64 status() const { return m_status; }
    [[nodiscard]] const QString& code() const { return m_code; }
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] const std::optional<QString>& reason() const { return m_reason; }

    [[nodiscard]] bool isSignedOut() const { return m_status == 401; }
    // What the user is shown.
    [[nodiscard]] QString description() const { return m_message; }
    [[nodiscard]] const char* what() const noexcept override { return m_what.c_str(); }

    // Turns an error answer of the service into an error; never fails.
    [[nodiscard]] static APIError decode(qint64 status, const QByteArray& data);

    // The errors the client makes itself.
    [[nodiscard]] static APIError offline();
    [[nodiscard]] static APIError unauthorized();
    [[nodiscard]] static APIError sessionEnded();
    [[nodiscard]] static APIError badResponse();
    [[nodiscard]] static APIError emptyFile();
    [[nodiscard]] static APIError badUrl();
    // A request address that the base and path do not form: the service's address is misconfigured.
    [[nodiscard]] static APIError badServiceAddress();

    friend bool operator==(const APIError& a, const APIError& b)
    {
        return a.m_status == b.m_status && a.m_code == b.m_code && a.m_message == b.m_message
            && a.m_reason == b.m_reason;
    }

private:
    qint64 m_status;
    QString m_code;
    QString m_message;
    std::optional<QString> m_reason;
    std::string m_what;
};

} // namespace lectrova
