#pragma once

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/Presenters/Main/ScheduleRules.h"
#include "Lectrova/Views/Bound/AppBound.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace lectrova {

// The schedule sheet's form: every value as entered, its checks, and the request that creates the webinar. Each
// opening of the sheet makes a new form with the defaults. The start is shown and edited in India time.
class ScheduleForm : public lectrova::AppBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY formChanged)
    Q_PROPERTY(QString details READ details WRITE setDetails NOTIFY formChanged)
    Q_PROPERTY(QString seats READ seats WRITE setSeats NOTIFY formChanged)
    Q_PROPERTY(QString passcode READ passcode WRITE setPasscode NOTIFY formChanged)
    Q_PROPERTY(bool registration READ registration WRITE setRegistration NOTIFY formChanged)
    Q_PROPERTY(bool qna READ qna WRITE setQna NOTIFY formChanged)
    Q_PROPERTY(bool polls READ polls WRITE setPolls NOTIFY formChanged)
    Q_PROPERTY(bool raiseHand READ raiseHand WRITE setRaiseHand NOTIFY formChanged)
    Q_PROPERTY(bool recording READ recording WRITE setRecording NOTIFY formChanged)
    Q_PROPERTY(QStringList durationLabels READ durationLabels CONSTANT)
    Q_PROPERTY(int durationIndex READ durationIndex WRITE setDurationIndex NOTIFY formChanged)
    Q_PROPERTY(QStringList chatLabels READ chatLabels CONSTANT)
    Q_PROPERTY(int chatIndex READ chatIndex WRITE setChatIndex NOTIFY formChanged)
    Q_PROPERTY(int whenYear READ whenYear NOTIFY formChanged)
    Q_PROPERTY(int whenMonth READ whenMonth NOTIFY formChanged)
    Q_PROPERTY(int whenDay READ whenDay NOTIFY formChanged)
    Q_PROPERTY(QString whenDateText READ whenDateText NOTIFY formChanged)
    Q_PROPERTY(int whenHour READ whenHour NOTIFY formChanged)
    Q_PROPERTY(QStringList hourLabels READ hourLabels CONSTANT)
    Q_PROPERTY(QStringList minuteLabels READ minuteLabels CONSTANT)
    Q_PROPERTY(int whenMinute READ whenMinute NOTIFY formChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)

public:
    explicit ScheduleForm(QObject* parent = nullptr);

    [[nodiscard]] QString title() const { return m_form.title; }
    void setTitle(const QString& title);
    [[nodiscard]] QString details() const { return m_form.details; }
    void setDetails(const QString& details);
    [[nodiscard]] QString seats() const { return m_form.seats; }
    void setSeats(const QString& seats);
    [[nodiscard]] QString passcode() const { return m_form.passcode; }
    void setPasscode(const QString& passcode);
    [[nodiscard]] bool registration() const { return m_form.registration; }
    void setRegistration(bool on);
    [[nodiscard]] bool qna() const { return m_form.qna; }
    void setQna(bool on);
    [[nodiscard]] bool polls() const { return m_form.polls; }
    void setPolls(bool on);
    [[nodiscard]] bool raiseHand() const { return m_form.raiseHand; }
    void setRaiseHand(bool on);
    [[nodiscard]] bool recording() const { return m_form.recording; }
    void setRecording(bool on);
    [[nodiscard]] QStringList durationLabels() const;
    [[nodiscard]] int durationIndex() const;
    void setDurationIndex(int index);
    [[nodiscard]] QStringList chatLabels() const;
    [[nodiscard]] int chatIndex() const;
    void setChatIndex(int index);

    // The start, in India time; months count from 0, as the calendar views count them.
    [[nodiscard]] int whenYear() const;
    [[nodiscard]] int whenMonth() const;
    [[nodiscard]] int whenDay() const;
    [[nodiscard]] QString whenDateText() const;
    [[nodiscard]] int whenHour() const;
    [[nodiscard]] int whenMinute() const;
    // "00" to "23" and "00" to "59", for the hour and minute pickers.
    [[nodiscard]] QStringList hourLabels() const;
    [[nodiscard]] QStringList minuteLabels() const;
    // Each change keeps the start from moving before the present moment.
    Q_INVOKABLE void setWhenDay(int year, int month, int day);
    Q_INVOKABLE void setWhenHour(int hour);
    Q_INVOKABLE void setWhenMinute(int minute);

    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }

    // "Schedule": checks, then sends the webinar; the sheet closes when the service accepts it.
    Q_INVOKABLE void save();
    // Cancel and Escape: the sheet closes; a running request goes on.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void formChanged();

private:
    [[nodiscard]] QDateTime whenIndia() const;
    void setWhenIndia(const QDateTime& india);
    template <typename T> void assign(T& field, const T& value);
    static QCoro::Task<void> send(QPointer<ScheduleForm> self, QPointer<AppModel> model, NewWebinar webinar);

    ScheduleRules::Form m_form;
    bool m_busy = false;
    std::optional<QString> m_error;
};

} // namespace lectrova
