/*
 * Holds the values of a webinar being scheduled, edits its start in India time and sends it to the
 * service. The setters go through assign(), so views are told only of real changes. The date and
 * time setters first build a whole India date-time and pass it to setWhenIndia(), which applies
 * the limits. save() checks the form and starts send(), a coroutine that may outlive the form and
 * reports back through m_error and m_busy.
 */
#include "Lectrova/Views/Main/ScheduleForm.h"

#include "Lectrova/AppModel/AppModel.h"
#include "LectrovaCore/Text/IndiaTime.h"

namespace lectrova {

ScheduleForm::ScheduleForm(QObject* parent)
    : AppBound(parent)
{
    m_form.when = ScheduleRules::defaultStart(QDateTime::currentDateTime());
}

template <typename T> void ScheduleForm::assign(T& field, const T& value)
{
    // Writing back an equal value stays silent, so a field that echoes its own text causes no
    // further round of updates.
    if (field != value) {
        field = value;
        Q_EMIT formChanged();
    }
}

void ScheduleForm::setTitle(const QString& title)
{
    assign(m_form.title, title);
}
void ScheduleForm::setDetails(const QString& details)
{
    assign(m_form.details, details);
}
void ScheduleForm::setSeats(const QString& seats)
{
    assign(m_form.seats, seats);
}
void ScheduleForm::setPasscode(const QString& passcode)
{
    assign(m_form.passcode, passcode);
}
void ScheduleForm::setRegistration(bool on)
{
    assign(m_form.registration, on);
}
void ScheduleForm::setQna(bool on)
{
    assign(m_form.qna, on);
}
void ScheduleForm::setPolls(bool on)
{
    assign(m_form.polls, on);
}
void ScheduleForm::setRaiseHand(bool on)
{
    assign(m_form.raiseHand, on);
}
void ScheduleForm::setRecording(bool on)
{
    assign(m_form.recording, on);
}

QStringList ScheduleForm::durationLabels() const
{
    QStringList labels;
    for (const int minutes : ScheduleRules::durations()) {
        labels.append(ScheduleRules::durationLabel(minutes));
    }
    return labels;
}

int ScheduleForm::durationIndex() const
{
    // Gives -1 when the duration is not one of the offered ones.
    return int(ScheduleRules::durations().indexOf(m_form.duration));
}

void ScheduleForm::setDurationIndex(int index)
{
    // A picker without a selection may pass -1; such an index leaves the duration as it is.
    if (index >= 0 && index < ScheduleRules::durations().size()) {
        assign(m_form.duration, ScheduleRules::durations().at(index));
    }
}

QStringList ScheduleForm::chatLabels() const
{
    QStringList labels;
    for (const auto& choice : ScheduleRules::chatChoices()) {
        labels.append(choice.label);
    }
    return labels;
}

int ScheduleForm::chatIndex() const
{
    const auto& choices = ScheduleRules::chatChoices();
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices.at(i).value == m_form.chatMode) {
            return int(i);
        }
    }
    // A mode missing from the choices shows as the first one; the stored mode is not changed by
    // that.
    return 0;
}

void ScheduleForm::setChatIndex(int index)
{
    if (index >= 0 && index < ScheduleRules::chatChoices().size()) {
        assign(m_form.chatMode, ScheduleRules::chatChoices().at(index).value);
    }
}

QDateTime ScheduleForm::whenIndia() const
{
    // The instant stays the same and only the clock reading changes: 18:30 UTC reads as 00:00 on
    // the next day in India.
    return m_form.when.toTimeZone(IndiaTime::zone());
}

int ScheduleForm::whenYear() const
{
    return whenIndia().date().year();
}

int ScheduleForm::whenMonth() const
{
    // Qt counts months from 1, so March is 3 there and 2 here. setWhenDay() adds the 1 back.
    return whenIndia().date().month() - 1;
}

int ScheduleForm::whenDay() const
{
    return whenIndia().date().day();
}

QString ScheduleForm::whenDateText() const
{
    return IndiaTime::locale().toString(whenIndia().date(), QStringLiteral("ddd, d MMM yyyy"));
}

int ScheduleForm::whenHour() const
{
    return whenIndia().time().hour();
}

int ScheduleForm::whenMinute() const
{
    return whenIndia().time().minute();
}

QStringList ScheduleForm::hourLabels() const
{
    QStringList labels;
    for (int hour = 0; hour < 24; ++hour) {
        // Two digits, base 10, padded with zeros: 7 becomes "07".
        labels.append(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    }
    return labels;
}

QStringList ScheduleForm::minuteLabels() const
{
    QStringList labels;
    for (int minute = 0; minute < 60; ++minute) {
        labels.append(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
    }
    return labels;
}

void ScheduleForm::setWhenIndia(const QDateTime& india)
{
    if (!india.isValid()) {
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The comparison is between instants, so the differing zones don't matter. At 15:20 in India,
    // picking hour 10 of the same day gives the present moment, 15:20, not 10:20.
    assign(m_form.when, india < now ? now.toTimeZone(IndiaTime::zone()) : india);
}

void ScheduleForm::setWhenDay(int year, int month, int day)
{
    // An impossible date, such as month 1 with day 31 (31 February), makes an invalid date-time,
    // which setWhenIndia() drops, so the old start remains.
    setWhenIndia(QDateTime(QDate(year, month + 1, day), whenIndia().time(), IndiaTime::zone()));
}

void ScheduleForm::setWhenHour(int hour)
{
    const QDateTime india = whenIndia();
    // Hours out of range are pulled to the nearest end, 25 to 23. The time is rebuilt from hour
    // and minute alone, so seconds fall to zero.
    setWhenIndia(QDateTime(india.date(), QTime(qBound(0, hour, 23), india.time().minute()), IndiaTime::zone()));
}

void ScheduleForm::setWhenMinute(int minute)
{
    const QDateTime india = whenIndia();
    setWhenIndia(QDateTime(india.date(), QTime(india.time().hour(), qBound(0, minute, 59)), IndiaTime::zone()));
}

void ScheduleForm::save()
{
    // Checked against the time of saving, since the form may have stood open for a while.
    if (auto problem = ScheduleRules::problem(m_form, QDateTime::currentDateTimeUtc())) {
        m_error = std::move(problem);
        Q_EMIT formChanged();
        return;
    }
    if (!app()) {
        return;
    }
    // Set before send() is called, because the coroutine runs at once up to its first suspension,
    // and a failure there must not be overwritten.
    m_busy = true;
    m_error.reset();
    Q_EMIT formChanged();
    // Nobody waits for it; closing the sheet does not stop it.
    send(this, app(), ScheduleRules::newWebinar(m_form));
}

// Static, with guarded pointers and the webinar by value: the form can be destroyed while the
// request runs, so nothing here may rely on it without a check.
QCoro::Task<void> ScheduleForm::send(QPointer<ScheduleForm> self, QPointer<AppModel> model, NewWebinar webinar)
{
    try {
        co_await model->client().schedule(webinar);
    } catch (const APIError& error) {
        // The sheet is not closed on failure, so the entered values stay for another try.
        if (self) {
            self->m_error = ScheduleRules::failureText(error);
            self->m_busy = false;
            Q_EMIT self->formChanged();
        }
        co_return;
    } catch (...) {
        if (self) {
            self->m_error = QStringLiteral("Could not schedule the webinar.");
            self->m_busy = false;
            Q_EMIT self->formChanged();
        }
        co_return;
    }
    if (!model) {
        co_return;
    }
    // The sheet closes before the refresh, so it doesn't wait for the new list. The form may be
    // gone after that, hence the check below.
    model->setShowSchedule(false);
    co_await model->refreshAsync();
    if (self) {
        self->m_busy = false;
        Q_EMIT self->formChanged();
    }
}

void ScheduleForm::cancel()
{
    if (app()) {
        app()->setShowSchedule(false);
    }
}

} // namespace lectrova
