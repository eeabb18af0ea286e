#pragma once

#include "Lectrova/Presenters/Polls/PollButton.h"
#include "Lectrova/Presenters/Polls/PollResults.h"

#include <QVariantMap>

#include <optional>

namespace lectrova::PollMaps {

// The polls rules' values as the QML views read them.
// A text, or null where there is none.
[[nodiscard]] QVariant text(const std::optional<QString>& text);
[[nodiscard]] QVariantMap bar(const ResultBar& bar);
[[nodiscard]] QVariantList bars(const QList<ResultBar>& bars);
[[nodiscard]] QVariantMap results(const SetResults& results);
// `key` names the button's command to the type that keeps it.
[[nodiscard]] QVariantMap button(const PollButton& button, const QString& key);

} // namespace lectrova::PollMaps
