#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace lectrova::test {

// Runs the event loop until the task finishes and hands back its result (or rethrows its exception).
// The exception is caught inside a coroutine of our own: QCoro's waitFor never leaves its loop when the
// awaited task throws.
template <typename T> T await(QCoro::Task<T>&& task)
{
    std::optional<T> result;
    std::exception_ptr error;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(run());
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*result);
}

inline void await(QCoro::Task<void>&& task)
{
    std::exception_ptr error;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(run());
    if (error) {
        std::rethrow_exception(error);
    }
}

// Spins the event loop until the predicate holds or the time runs out; returns the predicate's last value.
bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Spins the event loop until `count` has stood still for `quiet`, so that what was already on its way (queued
// pictures, posted calls) has arrived, however long a busy machine took to deliver it. False when it never stood
// still before the limit.
bool spinUntilSteady(const std::function<qint64()>& count, std::chrono::milliseconds quiet,
    std::chrono::milliseconds limit = std::chrono::seconds(10));

QJsonObject parseObject(const QByteArray& json);

// Keeps every line written to the log (qWarning and the like) while it lives, instead of printing it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] QStringList lines() const;
    // The first line that starts with the text; none when no line does.
    [[nodiscard]] std::optional<QString> lineStartingWith(const QString& start) const;
};

// A throw-away certificate authority and a certificate for 127.0.0.1 and localhost signed by it, made with mkcert in
// a temporary folder: nothing is installed anywhere, so only a client told to trust the authority trusts it.
class TestCertificate {
public:
    TestCertificate();

    [[nodiscard]] bool isValid() const { return m_error.isEmpty(); }
    [[nodiscard]] QString errorText() const { return m_error; }
    [[nodiscard]] QString authorityFile() const;
    [[nodiscard]] QString certificateFile() const;
    [[nodiscard]] QString keyFile() const;
    // The default TLS configuration with this authority trusted as well.
    [[nodiscard]] QSslConfiguration trusting() const;

private:
    QTemporaryDir m_dir;
    QString m_error;
};

// The local stand-in service, started as a child process on a free loopback port; over HTTPS with a certificate
// of its own when asked.
class DevServer {
public:
    enum class Scheme { http, https };

    explicit DevServer(Scheme scheme = Scheme::http);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    [[nodiscard]] bool isRunning() const { return m_port != 0; }
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] qint64 pid() const { return m_process->processId(); }
    [[nodiscard]] QUrl baseUrl() const;
    [[nodiscard]] QString errorText() const { return m_error; }
    // The certificate an https server serves with; none for plain HTTP.
    [[nodiscard]] const TestCertificate* certificate() const { return m_certificate.get(); }

    // Synchronous request to the server's test-control interface ("/_test/…"); returns the parsed body.
    QJsonObject control(const QString& path, const QJsonObject& body = {});

private:
    std::unique_ptr<TestCertificate> m_certificate;
    std::unique_ptr<QProcess> m_process;
    QUrl m_origin;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace lectrova::test
