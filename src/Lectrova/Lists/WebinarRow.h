#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "LectrovaCore/Records/WebinarListItem.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace lectrova {

// One card of the home page's list: the webinar and the texts it shows at one instant.
struct WebinarRow {
    WebinarListItem item;
    QString startText; // India day and time; empty when the start time does not read
    QString soonText; // "Starts in 12 min", "Starting now", or empty

    // The card as seen at `now`.
    [[nodiscard]] static WebinarRow at(const WebinarListItem& item, const QDateTime& now);
    // "Starts in <m> min" from 1 to 60 minutes ahead (rounded up), "Starting now" from the start until 30 minutes
    // after it; none for a live webinar, a start that does not read, or any other time.
    [[nodiscard]] static std::optional<QString> soon(const WebinarListItem& item, const QDateTime& now);

    // The home page's list. Roles: id, type, title, scheduledAt, status, durationMinutes, registrationUrl (empty
    // when none), joinCode (empty when none), live, reprisa, recurring, startText, durationText ("60 min"),
    // registeredText ("12 registered", or empty), codeText ("ID 1234567890", or empty), soonText, and pills: the
    // status labels after the title in their order, each {kind: "live" | "soon" | "replay" | "recurring", text}.
    [[nodiscard]] static std::unique_ptr<RowListModel<WebinarRow>> makeModel(QObject* parent = nullptr);

    bool operator==(const WebinarRow&) const = default;
};

} // namespace lectrova
