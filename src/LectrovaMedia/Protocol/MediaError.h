#pragma once

#include <QString>

#include <exception>
#include <string>

namespace lectrova {

// The error of every media operation: the media server's HTTP status, or 0 when the client found the fault
// itself or the server refused inside a successful answer. The message is the sentence shown to the user.
class MediaError : public std::exception {
public:
    MediaError(qint64 status, QString message);

    [[nodiscard]] qint64 status() const { return m_status; }
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] QString errorDescription() const { return m_message; }
    // The media session no longer exists on the server.
    [[nodiscard]] bool sessionGone() const { return m_status == 410; }
    [[nodiscard]] const char* what() const noexcept override { return m_what.c_str(); }

    bool operator==(const MediaError& other) const
    {
        return m_status == other.m_status && m_message == other.m_message;
    }

    // The texts the engine produces itself.
    static QString badAddress() { return QStringLiteral("Bad media address."); }
    static QString noSessionDescription() { return QStringLiteral("The media server sent no session description."); }
    static QString noSessionOpened() { return QStringLiteral("The media server did not open a session."); }
    static QString couldNotStart() { return QStringLiteral("Could not start the media connection."); }
    static QString notOpen() { return QStringLiteral("The media connection is not open."); }
    static QString noSession() { return QStringLiteral("No media session."); }
    static QString couldNotAddStream() { return QStringLiteral("Could not add the stream to the connection."); }
    static QString noPlaceInConnection()
    {
        return QStringLiteral("The stream was not given a place in the connection.");
    }
    // Arguments of the engine's failure report, not errors of an operation.
    static QString sessionClosedByServer() { return QStringLiteral("The media session was closed by the server."); }
    static QString connectionFailed() { return QStringLiteral("The media connection failed."); }
    // An element of the connection's pipeline failed: GStreamer's reason follows.
    static QString connectionFailed(const QString& reason)
    {
        return QStringLiteral("The media connection failed: %1").arg(reason);
    }

private:
    qint64 m_status;
    QString m_message;
    std::string m_what;
};

// A request that got no HTTP answer at all (refused connection, time-out). Carries the transport's own text.
class MediaTransportError : public std::exception {
public:
    explicit MediaTransportError(QString message);
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

} // namespace lectrova
