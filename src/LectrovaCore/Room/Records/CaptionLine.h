#pragma once

#include <QDateTime>
#include <QString>

namespace lectrova {

// One speaker's latest caption on the stage; `id` (the speaker's participant id) is its identity.
// Made by the room state from caption events, never read from JSON.
struct CaptionLine {
    QString id;
    QString name;
    QString text;
    QDateTime at; // local time at which the line was made

    CaptionLine() = default;
    CaptionLine(QString id, QString name, QString text, QDateTime at);

    friend bool operator==(const CaptionLine& a, const CaptionLine& b);
};

} // namespace lectrova
