#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// Texts from the room server compare as Unicode texts: canonically equivalent spellings (a precomposed "é" and
// "e" followed by a combining acute accent) are the same text, while case still matters. The plain comparison
// comes first so that the common, identical case never pays for normalisation.
[[nodiscard]] inline QString canonicalText(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

[[nodiscard]] inline bool sameText(const QString& a, const QString& b)
{
    return a == b || canonicalText(a) == canonicalText(b);
}

[[nodiscard]] inline bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || sameText(*a, *b);
}

[[nodiscard]] inline bool sameTexts(const QList<QString>& a, const QList<QString>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameText(a.at(i), b.at(i))) {
            return false;
        }
    }
    return true;
}

[[nodiscard]] inline bool sameTexts(const std::optional<QList<QString>>& a, const std::optional<QList<QString>>& b)
{
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || sameTexts(*a, *b);
}

// Hashes agree with sameText: equivalent spellings hash alike.
[[nodiscard]] inline size_t qHashText(const QString& text, size_t seed = 0) noexcept
{
    return qHash(canonicalText(text), seed);
}

} // namespace lectrova
