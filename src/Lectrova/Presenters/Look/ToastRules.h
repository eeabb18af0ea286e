#pragma once

#include <QString>

#include <chrono>

namespace lectrova {

// How a notice shows as a toast: its icon and how long it stays.
namespace ToastRules {

// A success toast (the green check mark): the text ends in "copied." or begins with "Opened", case as written.
[[nodiscard]] bool isSuccess(const QString& text);

// How long a toast stays before it hides itself: `shortWait` for at most 70 user-perceived characters,
// `longWait` beyond.
[[nodiscard]] std::chrono::milliseconds waitFor(
    const QString& text, std::chrono::milliseconds shortWait, std::chrono::milliseconds longWait);

} // namespace ToastRules

} // namespace lectrova
