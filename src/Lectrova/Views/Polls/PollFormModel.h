#pragma once

#include "Lectrova/Presenters/Polls/CreatePoll.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lectrova {

// The new-poll form the host writes in the poll console. Launching hands the finished command to the console.
class PollFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The poll console makes its form.")
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
    Q_PROPERTY(QStringList options READ options NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    // Per option: marked as a correct answer.
    Q_PROPERTY(QVariantList marks READ marks NOTIFY changed)
    Q_PROPERTY(bool multiple READ multiple WRITE setMultiple NOTIFY changed)
    Q_PROPERTY(bool showResults READ showResults WRITE setShowResults NOTIFY changed)
    Q_PROPERTY(int timer READ timer WRITE setTimer NOTIFY changed)
    // [{value, text}]: "No timer", "15 seconds", …
    Q_PROPERTY(QVariantList timerChoices READ timerChoices CONSTANT)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY changed)
    // Something is running, so nothing may be launched.
    Q_PROPERTY(bool disabled READ disabled WRITE setDisabled NOTIFY changed)
    Q_PROPERTY(bool canLaunch READ canLaunch NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] QString question() const { return m_form.question; }
    void setQuestion(const QString& question);
    [[nodiscard]] QStringList options() const { return m_form.options(); }
    [[nodiscard]] int count() const { return static_cast<int>(m_form.options().size()); }
    [[nodiscard]] QVariantList marks() const;
    [[nodiscard]] bool multiple() const { return m_form.multiple; }
    void setMultiple(bool multiple);
    [[nodiscard]] bool showResults() const { return m_form.showResults; }
    void setShowResults(bool show);
    [[nodiscard]] int timer() const { return static_cast<int>(m_form.timer); }
    void setTimer(int seconds);
    [[nodiscard]] static QVariantList timerChoices();
    [[nodiscard]] QString hint() const { return m_form.hint(); }
    [[nodiscard]] bool canAdd() const { return m_form.canAdd(); }
    [[nodiscard]] bool canRemove() const { return m_form.canRemove(); }
    [[nodiscard]] bool disabled() const { return m_disabled; }
    void setDisabled(bool disabled);
    [[nodiscard]] bool canLaunch() const { return m_form.canLaunch(m_disabled); }

    Q_INVOKABLE [[nodiscard]] static QString placeholder(int position) { return CreatePoll::placeholder(position); }
    Q_INVOKABLE void setOption(int position, const QString& text);
    Q_INVOKABLE void addOption();
    Q_INVOKABLE void removeOption(int position);
    Q_INVOKABLE void toggleCorrect(int position);
    // The launch command, the texts cleared; none when the form cannot launch.
    [[nodiscard]] std::optional<QJsonObject> launch();
    // Back to a blank form, as the console opens it.
    void reset();

Q_SIGNALS:
    void changed();

private:
    CreatePoll m_form;
    bool m_disabled = false;
};

} // namespace lectrova
