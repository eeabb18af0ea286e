/*
 * Gives requests and responses the same header lookup, one linear search over the list.
 */
#include "LectrovaCore/Api/Transport.h"

namespace lectrova {

namespace {

std::optional<QByteArray> findHeader(const QList<std::pair<QByteArray, QByteArray>>& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers) {
        // "content-type" finds "Content-Type"; among duplicates the earliest in the list wins.
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    // Absent is distinct from a header present with an empty value.
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> TransportRequest::header(const QByteArray& name) const
{
    return findHeader(headers, name);
}

std::optional<QByteArray> TransportResponse::header(const QByteArray& name) const
{
    return findHeader(headers, name);
}

} // namespace lectrova
