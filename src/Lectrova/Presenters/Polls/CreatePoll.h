#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace lectrova {

// The new single-question poll the host writes: the question, two to eight options, the correct ones (which make
// it a quiz), multiple answers, visible results and a timer. Launching builds the command and clears the texts.
class CreatePoll {
public:
    static constexpr qsizetype fewestOptions = 2;
    static constexpr qsizetype mostOptions = 8;

    CreatePoll();

    QString question;
    bool multiple = false;
    bool showResults = true;
    qint64 timer = 0; // seconds; 0: no timer

    [[nodiscard]] const QList<QString>& options() const { return m_options; }
    [[nodiscard]] bool isCorrect(qsizetype position) const { return m_correct.contains(position); }
    void setOption(qsizetype position, const QString& text);
    // Adding stops at eight options, removing at two; a removal drops every correct mark, not only its own.
    [[nodiscard]] bool canAdd() const { return m_options.size() < mostOptions; }
    [[nodiscard]] bool canRemove() const { return m_options.size() > fewestOptions; }
    void addOption();
    void removeOption(qsizetype position);
    void toggleCorrect(qsizetype position);

    [[nodiscard]] QString hint() const;
    // "Option 1", "Option 2", …
    [[nodiscard]] static QString placeholder(qsizetype position);
    // 0 (no timer), then 15 s to 5 min.
    [[nodiscard]] static QList<qint64> timerChoices();
    [[nodiscard]] static QString timerText(qint64 seconds);

    // A question and two options that are not blank, and nothing running that would refuse it.
    [[nodiscard]] bool canLaunch(bool disabled) const;
    // The launch command (texts trimmed of blanks, blank options left out, correct marks renumbered to what is
    // sent), after which the question, the options and the marks start again; the switches and timer stay.
    // None when the form cannot launch.
    [[nodiscard]] std::optional<QJsonObject> launch(bool disabled);

private:
    QList<QString> m_options;
    QSet<qsizetype> m_correct;
};

} // namespace lectrova
