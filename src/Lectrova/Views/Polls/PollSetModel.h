#pragma once

#include "Lectrova/Presenters/Polls/PollSetForm.h"
#include "Lectrova/Views/Bound/RoomBound.h"

#include <QTimer>
#include <QVariantMap>

namespace lectrova {

// The attendee's card for the room's current poll set: the form while the viewer can answer, else the status block
// and any results. The draft lasts while the same set instance is shown; answers sent wait a bounded time for the
// server's verdict.
class PollSetModel : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    // {name, subtitle, answering, count, status: {submitted, title, line}, results, rejection, failure,
    //  submitText, sending}; the questions are read one by one with question(index).
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit PollSetModel(QObject* parent = nullptr);

    [[nodiscard]] QVariantMap view() const { return m_view; }

    // {number, text, required, chooseAll, kind: choice|text|rating, options: [{text, picked, mark}], placeholder,
    //  minLines, maxLines, text, counter, cells: [{value, filled}], stars, cellWidth, error}.
    Q_INVOKABLE [[nodiscard]] QVariantMap question(int index) const;
    Q_INVOKABLE void tapOption(int index, int position);
    // Returns the text as kept: cut to the question's maximum.
    Q_INVOKABLE QString editText(int index, const QString& text);
    // The same cut, without keeping anything: what the field may hold.
    Q_INVOKABLE [[nodiscard]] QString fitText(int index, const QString& text) const;
    Q_INVOKABLE void rate(int index, int value);
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void viewChanged();

protected:
    void bind() override;

private:
    [[nodiscard]] const RoomPollSet* set() const;
    [[nodiscard]] const PollSetQuestion* questionAt(int index) const;
    void refresh();
    void gaveUp();

    PollSetForm m_form;
    QString m_setId;
    QVariantMap m_view;
    QTimer m_verdict; // the server's answer to the answers sent is due within this time
};

} // namespace lectrova
