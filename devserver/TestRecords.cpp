/*
 * Keeps the entries of every key in one queue, added at the back and dropped from the front, so a
 * busy key can push out another key's entries.
 */
#include "devserver/TestRecords.h"

namespace devserver {

TestRecords::TestRecords(qsizetype maxEntries, qsizetype maxBytes)
    : m_maxEntries(maxEntries)
    , m_maxBytes(maxBytes)
{
}

void TestRecords::append(const QString& key, const QJsonValue& entry, qsizetype bytes)
{
    const qsizetype cost = key.size() + bytes;
    m_entries.push_back(Entry { key, entry, cost });
    m_bytes += cost;
    // An entry that alone costs more than m_maxBytes evicts all the others and then itself,
    // leaving m_bytes at 0.
    while (!m_entries.empty() && (count() > m_maxEntries || m_bytes > m_maxBytes)) {
        m_bytes -= m_entries.front().bytes;
        m_entries.pop_front();
    }
}

QJsonArray TestRecords::entries(const QString& key) const
{
    QJsonArray found;
    for (const Entry& entry : m_entries) {
        if (entry.key == key) {
            found.append(entry.value);
        }
    }
    return found;
}

} // namespace devserver
