#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonObject>

#include <optional>

namespace lectrova {

// The account's billing answer. Absent `canCreateWebinars` stays absent here; the caller decides what it means.
struct BillingSummary {
    std::optional<bool> canCreateWebinars;
};

template <> BillingSummary fromJson<BillingSummary>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const BillingSummary& summary);

} // namespace lectrova
