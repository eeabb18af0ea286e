#pragma once

#include "LectrovaCore/Api/APIError.h"

#include <QColor>
#include <QString>

#include <optional>

namespace lectrova {

// How an upcoming webinar's card looks beyond its texts (the list's rows give those): the pills' colours, the
// stripe on its leading edge and its start button.
namespace WebinarCard {

struct PillLook {
    QColor fg;
    QColor bg;
    bool operator==(const PillLook&) const = default;
};

// The colours of a pill by its kind: "live", "soon", "replay" or "recurring".
[[nodiscard]] PillLook pill(const QString& kind);
// The stripe's colour: live red for a live webinar, orange for one about to start; none otherwise.
[[nodiscard]] std::optional<QColor> stripe(bool live, bool soon);
// "Rejoin" for a live webinar, "Start" otherwise, and the button's tone.
[[nodiscard]] QString startTitle(bool live);
[[nodiscard]] QColor startTone(bool live);
// Whether a refused start means another webinar of the host is live ("HOST_BUSY" as code or reason): the page
// then asks whether to end that one.
[[nodiscard]] bool anotherIsLive(const APIError& refusal);

} // namespace WebinarCard

} // namespace lectrova
