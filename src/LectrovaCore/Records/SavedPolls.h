#pragma once

#include "LectrovaCore/Records/PollSet.h"

#include <QJsonObject>
#include <QList>

namespace lectrova {

// The saved-polls answer: the sets prepared for this webinar and those in the host's library. Both required.
struct SavedPolls {
    QList<PollSet> items;
    QList<PollSet> library;
};

template <> SavedPolls fromJson<SavedPolls>(const QJsonValue& value, const QString& path);
QJsonObject toJson(const SavedPolls& polls);

} // namespace lectrova
