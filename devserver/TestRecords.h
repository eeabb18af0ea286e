#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <deque>

namespace devserver {

// What a server saw, kept for tests to read back. It is bounded in entries and in the bytes of text they hold, and
// forgets its oldest entries first, so that no stream of connections or frames, under any key, can make it grow
// without limit.
class TestRecords {
public:
    TestRecords(qsizetype maxEntries, qsizetype maxBytes);

    // One entry under a key (a webinar id, say); `bytes` is the size of the text it holds.
    void append(const QString& key, const QJsonValue& entry, qsizetype bytes);
    // The entries still kept under that key, oldest first.
    [[nodiscard]] QJsonArray entries(const QString& key) const;

    [[nodiscard]] qsizetype count() const { return static_cast<qsizetype>(m_entries.size()); }
    [[nodiscard]] qsizetype bytes() const { return m_bytes; }
    [[nodiscard]] qsizetype maxEntries() const { return m_maxEntries; }
    [[nodiscard]] qsizetype maxBytes() const { return m_maxBytes; }

private:
    struct Entry {
        QString key;
        QJsonValue value;
        qsizetype bytes = 0;
    };

    qsizetype m_maxEntries;
    qsizetype m_maxBytes;
    std::deque<Entry> m_entries;
    qsizetype m_bytes = 0;
};

} // namespace devserver
