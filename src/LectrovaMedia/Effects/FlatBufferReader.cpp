/*
 * Reads tables, vectors and strings out of a flatbuffer held in memory. A field is found by
 * looking up its offset in the table's vtable, then following the stored offset to the nested
 * object. Absent fields give an empty result or the caller's fallback, while data outside the file
 * or a broken vtable size throws ModelError.
 */
#include "LectrovaMedia/Effects/FlatBufferReader.h"

#include "LectrovaMedia/Effects/ModelError.h"

namespace lectrova {

FlatBufferReader::FlatBufferReader(QByteArray data)
    : m_data(std::move(data))
{
}

void FlatBufferReader::require(qint64 pos, qint64 size) const
{
    if (pos < 0 || size < 0 || pos + size > m_data.size()) {
        throw ModelError(QStringLiteral("The model file is truncated: it ends at byte %1, but data is expected up to "
                                        "byte %2.")
                             .arg(m_data.size())
                             .arg(pos + size));
    }
}

FlatBufferReader::Table FlatBufferReader::root() const
{
    return tableFrom(follow(0));
}

QByteArray FlatBufferReader::identifier() const
{
    // The identifier is the four bytes right after the root offset.
    require(4, 4);
    return m_data.mid(4, 4);
}

// Offsets count from the place where they are stored and are unsigned, so they lead forwards: 12
// stored at byte 100 leads to byte 112.
qint64 FlatBufferReader::follow(qint64 pos) const
{
    return pos + qint64(read<quint32>(pos));
}

FlatBufferReader::Table FlatBufferReader::tableFrom(qint64 pos) const
{
    Table table;
    table.pos = pos;
    // A table starts with a signed distance that is subtracted to reach its vtable, which may
    // therefore lie before or after it.
    table.vtable = pos - qint64(read<qint32>(pos));
    table.vtableSize = read<quint16>(table.vtable);
    if (table.vtableSize < 4 || table.vtableSize % 2 != 0) {
        throw ModelError(
            QStringLiteral("The model file is malformed: a table at byte %1 has a broken layout.").arg(pos));
    }
    require(table.vtable, table.vtableSize);
    return table;
}

qint64 FlatBufferReader::fieldPos(const Table& table, int field) const
{
    if (!table.present()) {
        return -1;
    }
    // The vtable's first four bytes are two sizes, and two bytes per field follow. Field 3 has its
    // slot at 4 + 2 · 3 = 10, so a vtable of 10 bytes ends before it and the field counts as
    // absent, as does one whose offset is 0.
    const qint64 slot = 4 + 2 * qint64(field);
    if (slot + 2 > table.vtableSize) {
        return -1;
    }
    const quint16 offset = read<quint16>(table.vtable + slot);
    return offset == 0 ? -1 : table.pos + offset;
}

FlatBufferReader::Table FlatBufferReader::table(const Table& parent, int field) const
{
    const qint64 at = fieldPos(parent, field);
    return at < 0 ? Table {} : tableFrom(follow(at));
}

FlatBufferReader::Vector FlatBufferReader::vectorFrom(qint64 pos, qint64 elementSize) const
{
    Vector vector;
    vector.count = read<quint32>(pos);
    vector.pos = pos + 4;
    require(vector.pos, qint64(vector.count) * elementSize);
    return vector;
}

FlatBufferReader::Vector FlatBufferReader::vector(const Table& parent, int field) const
{
    const qint64 at = fieldPos(parent, field);
    // Elements are checked when read; the smallest element size still catches a length running past the end.
    return at < 0 ? Vector {} : vectorFrom(follow(at), 1);
}

QString FlatBufferReader::string(const Table& parent, int field) const
{
    const qint64 at = fieldPos(parent, field);
    if (at < 0) {
        return {};
    }
    const Vector chars = vectorFrom(follow(at), 1);
    return QString::fromUtf8(m_data.constData() + chars.pos, chars.count);
}

FlatBufferReader::Table FlatBufferReader::tableAt(const Vector& vector, quint32 index) const
{
    // The vector holds 4-byte offsets to the tables, not the tables themselves.
    const qint64 at = vector.pos + 4 * qint64(index);
    return tableFrom(follow(at));
}

QByteArray FlatBufferReader::bytes(const Vector& vector) const
{
    require(vector.pos, vector.count);
    // The result points into m_data, so it must not be used after the reader's data is gone.
    return QByteArray::fromRawData(m_data.constData() + vector.pos, vector.count);
}

} // namespace lectrova
