#pragma once

#include "LectrovaCore/Room/Records/TextEquivalence.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace lectrova {

// How a list finds the identity of its records; records name it `id`. Ids compare as Unicode texts.
template <typename T> [[nodiscard]] inline const QString& recordIdOf(const T& record)
{
    return record.id;
}

// An ordered list of identified records for the big parts of a room (roster, chat).
//
// The room's state is copied for every frame and the copy compared with the original, in rooms with thousands
// of people and messages. A flat QList would copy every record on the first change to a copy; this list keeps its
// records in small implicitly shared chunks, so a change copies one chunk and the chunk table, and comparing a
// list with a changed copy of itself skips every chunk the two still share. A hash of each record's id sits beside
// it, so finding a record by id reads a dense array instead of every record's text. Ids match as Unicode texts
// (canonically equivalent spellings are one id), as the records' own equality has it.
//
// Records change through replace() and updateEach(), or in place through the writable operator[]; a record's id
// is fixed once read and must not be changed in place.
template <typename T> class RecordList {
    static constexpr qsizetype chunkCapacity = 32;

    struct Chunk {
        QList<T> items;
        QList<size_t> hashes;
        bool hashesValid = true; // false once a record was handed out for writing
    };

public:
    using value_type = T;
    using size_type = qsizetype;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const T& operator*() const { return m_chunks->at(m_chunk).items.at(m_offset); }
        const T* operator->() const { return &**this; }
        const_iterator& operator++()
        {
            if (++m_offset == m_chunks->at(m_chunk).items.size()) {
                ++m_chunk;
                m_offset = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& other) const
        {
            return m_chunk == other.m_chunk && m_offset == other.m_offset;
        }

    private:
        friend class RecordList;
        const_iterator(const QList<Chunk>* chunks, qsizetype chunk)
            : m_chunks(chunks)
            , m_chunk(chunk)
        {
        }
        const QList<Chunk>* m_chunks = nullptr;
        qsizetype m_chunk = 0;
        qsizetype m_offset = 0;
    };
    using iterator = const_iterator;

    RecordList() = default;
    // Implicit, so that a record reader's QList fills it directly.
    RecordList(const QList<T>& items) // NOLINT(google-explicit-constructor)
    {
        for (const T& item : items) {
            append(item);
        }
    }
    RecordList(std::initializer_list<T> items)
    {
        for (const T& item : items) {
            append(item);
        }
    }

    [[nodiscard]] qsizetype size() const { return m_size; }
    [[nodiscard]] qsizetype count() const { return m_size; }
    [[nodiscard]] bool isEmpty() const { return m_size == 0; }

    [[nodiscard]] const_iterator begin() const { return const_iterator(&m_chunks, 0); }
    [[nodiscard]] const_iterator end() const { return const_iterator(&m_chunks, m_chunks.size()); }
    [[nodiscard]] const_iterator cbegin() const { return begin(); }
    [[nodiscard]] const_iterator cend() const { return end(); }

    [[nodiscard]] const T& at(qsizetype index) const
    {
        const auto [chunk, offset] = locate(index);
        return m_chunks.at(chunk).items.at(offset);
    }
    [[nodiscard]] const T& operator[](qsizetype index) const { return at(index); }
    [[nodiscard]] const T& first() const { return m_chunks.first().items.first(); }
    [[nodiscard]] const T& last() const { return m_chunks.last().items.last(); }

    // Writable access copies the record's chunk if it is shared; the id must stay as it is.
    [[nodiscard]] T& operator[](qsizetype index)
    {
        const auto [c, offset] = locate(index);
        Chunk& chunk = m_chunks[c];
        chunk.hashesValid = false;
        return chunk.items[offset];
    }

    // Position of the first record with this id, or -1.
    [[nodiscard]] qsizetype indexOf(const QString& id) const
    {
        const size_t hash = qHashText(id);
        qsizetype base = 0;
        for (const Chunk& chunk : m_chunks) {
            const size_t* hashes = chunk.hashes.constData();
            const qsizetype n = chunk.hashes.size();
            for (qsizetype i = 0; i < n; ++i) {
                if ((hashes[i] == hash || !chunk.hashesValid) && sameText(recordIdOf(chunk.items.at(i)), id)) {
                    return base + i;
                }
            }
            base += n;
        }
        return -1;
    }
    [[nodiscard]] bool containsId(const QString& id) const { return indexOf(id) >= 0; }
    // The first record with this id, or null.
    [[nodiscard]] const T* findId(const QString& id) const
    {
        const qsizetype index = indexOf(id);
        return index < 0 ? nullptr : &at(index);
    }

    void append(const T& item)
    {
        if (m_chunks.isEmpty() || m_chunks.last().items.size() >= chunkCapacity) {
            Chunk chunk;
            chunk.items.reserve(chunkCapacity);
            chunk.hashes.reserve(chunkCapacity);
            m_chunks.append(std::move(chunk));
        }
        Chunk& chunk = writable(m_chunks.size() - 1);
        chunk.items.append(item);
        chunk.hashes.append(qHashText(recordIdOf(item)));
        ++m_size;
    }

    void replace(qsizetype index, const T& item)
    {
        const auto [c, offset] = locate(index);
        Chunk& chunk = writable(c);
        chunk.items.replace(offset, item);
        chunk.hashes.replace(offset, qHashText(recordIdOf(item)));
    }

    void removeAt(qsizetype index)
    {
        const auto [c, offset] = locate(index);
        if (m_chunks.at(c).items.size() == 1) {
            m_chunks.removeAt(c);
        } else {
            Chunk& chunk = writable(c);
            chunk.items.removeAt(offset);
            chunk.hashes.removeAt(offset);
        }
        --m_size;
    }

    void removeFirst() { removeAt(0); }
    void removeLast() { removeAt(m_size - 1); }

    // Removes every record with this id, keeping the order of the rest; returns how many went.
    qsizetype removeId(const QString& id)
    {
        qsizetype removed = 0;
        for (qsizetype index = indexOf(id); index >= 0; index = indexOf(id)) {
            removeAt(index);
            ++removed;
        }
        return removed;
    }

    // Rewrites, in place, every record for which `needs` holds; chunks without such a record stay shared.
    template <typename Needs, typename Change> void updateEach(Needs needs, Change change)
    {
        for (qsizetype c = 0; c < m_chunks.size(); ++c) {
            const QList<T>& items = m_chunks.at(c).items;
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (needs(items.at(i))) {
                    T copy = items.at(i);
                    change(copy);
                    Chunk& chunk = writable(c);
                    chunk.items.replace(i, std::move(copy));
                    chunk.hashes.replace(i, qHashText(recordIdOf(chunk.items.at(i))));
                }
            }
        }
    }

    [[nodiscard]] QList<T> toList() const
    {
        QList<T> out;
        out.reserve(m_size);
        for (const Chunk& chunk : m_chunks) {
            out.append(chunk.items);
        }
        return out;
    }

    // Where this list differs from an earlier one: the first `head` records and the last `tail` records are the same
    // in both (head + tail never exceeds either size); what lies between changed. Chunks the two lists share are
    // passed over without reading them, so one event's change to a large list is found at the cost of its chunk.
    struct Difference {
        qsizetype head = 0;
        qsizetype tail = 0;
    };
    [[nodiscard]] Difference differenceFrom(const RecordList& before) const
    {
        const RecordList& after = *this;
        const qsizetype shorter = std::min(after.m_size, before.m_size);
        Difference d;
        qsizetype c = 0;
        for (; c < after.m_chunks.size() && c < before.m_chunks.size(); ++c) {
            const QList<T>& x = after.m_chunks.at(c).items;
            const QList<T>& y = before.m_chunks.at(c).items;
            if (x.constData() != y.constData() || x.size() != y.size()) {
                break;
            }
            d.head += x.size();
        }
        for (const_iterator i(&after.m_chunks, c), j(&before.m_chunks, c); d.head < shorter && *i == *j; ++i, ++j) {
            ++d.head;
        }
        qsizetype ca = after.m_chunks.size() - 1;
        qsizetype cb = before.m_chunks.size() - 1;
        for (; ca >= 0 && cb >= 0; --ca, --cb) {
            const QList<T>& x = after.m_chunks.at(ca).items;
            const QList<T>& y = before.m_chunks.at(cb).items;
            if (x.constData() != y.constData() || x.size() != y.size() || d.tail + x.size() > shorter - d.head) {
                break;
            }
            d.tail += x.size();
        }
        while (
            d.tail < shorter - d.head && after.at(after.m_size - 1 - d.tail) == before.at(before.m_size - 1 - d.tail)) {
            ++d.tail;
        }
        return d;
    }

    // Element by element, in order; chunks that two lists share are skipped without reading them.
    friend bool operator==(const RecordList& a, const RecordList& b) { return a.equals(b); }
    friend bool operator!=(const RecordList& a, const RecordList& b) { return !a.equals(b); }

private:
    [[nodiscard]] bool equals(const RecordList& b) const
    {
        const RecordList& a = *this;
        if (a.m_size != b.m_size) {
            return false;
        }
        qsizetype c = 0;
        for (; c < a.m_chunks.size() && c < b.m_chunks.size(); ++c) {
            const QList<T>& left = a.m_chunks.at(c).items;
            const QList<T>& right = b.m_chunks.at(c).items;
            if (left.size() != right.size()) {
                break;
            }
            if (!(left == right)) {
                return false;
            }
        }
        if (c == a.m_chunks.size()) {
            return true;
        }
        // The chunks are laid out differently from here on: compare record by record.
        const_iterator i(&a.m_chunks, c);
        const_iterator j(&b.m_chunks, c);
        for (; i != a.end(); ++i, ++j) {
            if (!(*i == *j)) {
                return false;
            }
        }
        return true;
    }
    // A chunk about to change, its id hashes brought up to date first.
    Chunk& writable(qsizetype c)
    {
        Chunk& chunk = m_chunks[c];
        if (!chunk.hashesValid) {
            for (qsizetype i = 0; i < chunk.items.size(); ++i) {
                chunk.hashes[i] = qHashText(recordIdOf(chunk.items.at(i)));
            }
            chunk.hashesValid = true;
        }
        return chunk;
    }

    [[nodiscard]] std::pair<qsizetype, qsizetype> locate(qsizetype index) const
    {
        Q_ASSERT(index >= 0 && index < m_size);
        qsizetype c = 0;
        while (index >= m_chunks.at(c).items.size()) {
            index -= m_chunks.at(c).items.size();
            ++c;
        }
        return { c, index };
    }

    QList<Chunk> m_chunks;
    qsizetype m_size = 0;
};

template <typename T> QJsonValue toJson(const RecordList<T>& values)
{
    QJsonArray array;
    for (const T& value : values) {
        array.append(toJson(value));
    }
    return array;
}

} // namespace lectrova
