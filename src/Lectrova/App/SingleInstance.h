#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace lectrova {

// One running program per user: a later start hands its links to the running one over a local socket and ends.
// The socket lives in the user's own runtime folder (or, without one, in a folder of the user's own in the
// temporary folder), and each side checks that the other runs as the same user: links carry host keys, and a
// socket of another user's takes none of them. What arrives is only ever opened as a webinar link.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `name`: the socket's path or name; `socketName()` for the program.
    explicit SingleInstance(QString name, QObject* parent = nullptr);

    // The user's socket: "lectrova.sock" in XDG_RUNTIME_DIR, else in `privateFolder(temporary folder)`; empty
    // when neither can be had (then no start hands off and none listens).
    [[nodiscard]] static QString socketName();
    // "lectrova-<uid>" in `base`, made for the user alone (mode 0700) or found so: a folder there that is a link,
    // belongs to another user or cannot be narrowed to the user is refused (nullopt).
    [[nodiscard]] static std::optional<QString> privateFolder(const QString& base);
    // Whether the process at the other end of a connected local socket runs as this process's user.
    [[nodiscard]] static bool peerIsSameUser(qintptr socketDescriptor);

    // Hands `links` (none: just come forward) to a running instance of the same user; true when one took them.
    bool handOff(const QStringList& links);
    // Becomes the running instance; false when the socket cannot be made.
    bool listen();

    // The limits of one hand-off: what a start may send, at most.
    static constexpr qsizetype maxMessageBytes = 64 * 1024;
    // A busy running program may take a while to answer.
    static constexpr int waitMs = 10000;

Q_SIGNALS:
    // A later start's links, in the order given; empty when it only wants the program in front.
    void linksReceived(const QStringList& links);

private:
    void accept();

    QString m_name;
    QLocalServer m_server;
};

} // namespace lectrova
