#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace lectrova {

// A bounds-checked reader of the flatbuffer wire format: tables reached through vtables, vectors, strings. Every
// read checks the file's length first, so a cut-off or corrupted file ends in a ModelError, never a wild read.
class FlatBufferReader {
public:
    struct Table {
        qint64 pos = -1; // start of the table; -1 for an absent table
        qint64 vtable = 0;
        quint16 vtableSize = 0;
        [[nodiscard]] bool present() const { return pos >= 0; }
    };
    struct Vector {
        qint64 pos = 0; // first element
        quint32 count = 0;
    };

    explicit FlatBufferReader(QByteArray data);

    [[nodiscard]] const QByteArray& data() const { return m_data; }
    [[nodiscard]] Table root() const;
    [[nodiscard]] QByteArray identifier() const;

    template <typename T> [[nodiscard]] T scalar(const Table& table, int field, T fallback) const
    {
        static_assert(std::is_arithmetic_v<T>);
        const qint64 at = fieldPos(table, field);
        return at < 0 ? fallback : read<T>(at);
    }
    [[nodiscard]] Table table(const Table& table, int field) const;
    [[nodiscard]] Vector vector(const Table& table, int field) const;
    [[nodiscard]] QString string(const Table& table, int field) const;
    [[nodiscard]] Table tableAt(const Vector& vector, quint32 index) const;
    template <typename T> [[nodiscard]] T element(const Vector& vector, quint32 index) const
    {
        return read<T>(vector.pos + qint64(index) * qint64(sizeof(T)));
    }
    // The bytes of a vector of bytes, without copying.
    [[nodiscard]] QByteArray bytes(const Vector& vector) const;

    // Fails unless [pos, pos + size) lies inside the file.
    void require(qint64 pos, qint64 size) const;

    template <typename T> [[nodiscard]] T read(qint64 pos) const
    {
        require(pos, sizeof(T));
        T value;
        std::memcpy(&value, m_data.constData() + pos, sizeof(T));
        return value;
    }

private:
    [[nodiscard]] qint64 fieldPos(const Table& table, int field) const;
    [[nodiscard]] Table tableFrom(qint64 pos) const;
    [[nodiscard]] qint64 follow(qint64 pos) const;
    [[nodiscard]] Vector vectorFrom(qint64 pos, qint64 elementSize) const;

    QByteArray m_data;
};

} // namespace lectrova
