#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace lectrova {

// One running program per user: a later start hands its links to the running one over a local socket and ends.
// The socket lives in the user's own runtime folder (or, without one, is made readable by the user alone), so
// only the same user's processes reach it; what arrives is only ever opened as a webinar link.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `name`: the socket's path or name; `socketName()` for the program.
    explicit SingleInstance(QString name, QObject* parent = nullptr);

    // The user's socket: "lectrova.sock" in XDG_RUNTIME_DIR, else a per-user name in the temporary folder.
    [[nodiscard]] static QString socketName();

    // Hands `links` (none: just come forward) to a running instance; true when one took them.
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
