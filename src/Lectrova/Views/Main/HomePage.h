#pragma once

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/Views/Bound/AppBound.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace lectrova {

// The home page: the header's greeting, summary and India-time clock, the action tiles, and the upcoming webinars
// with their start flow, including the question whether to end another live webinar. The header and the cards
// follow the time on their own, every 30 s.
class HomePage : public lectrova::AppBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY headerChanged)
    Q_PROPERTY(QString clock READ clock NOTIFY headerChanged)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY headerChanged)
    Q_PROPERTY(QString personalId READ personalId NOTIFY headerChanged)
    Q_PROPERTY(QString scheduleHint READ scheduleHint NOTIFY listChanged)
    Q_PROPERTY(bool loadingList READ loadingList NOTIFY listChanged)
    Q_PROPERTY(ListState listState READ listState NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(bool starting READ starting NOTIFY listChanged)
    Q_PROPERTY(QString startingId READ startingId NOTIFY listChanged)
    Q_PROPERTY(bool askEndOther READ askEndOther NOTIFY askChanged)
    Q_PROPERTY(QString endOtherMessage READ endOtherMessage NOTIFY askChanged)

public:
    enum class ListState { Empty, Loading, List };
    Q_ENUM(ListState)

    explicit HomePage(QObject* parent = nullptr);

    [[nodiscard]] QString headerTitle() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QString clock() const;
    [[nodiscard]] QString dateLine() const;
    // The personal webinar ID as shown on its chip; empty for a user without one.
    [[nodiscard]] QString personalId() const;
    [[nodiscard]] QString scheduleHint() const;
    [[nodiscard]] bool loadingList() const;
    [[nodiscard]] ListState listState() const;
    [[nodiscard]] QString errorText() const;
    // A start is running: every Start and Rejoin button is disabled, and the card of `startingId` spins.
    [[nodiscard]] bool starting() const { return !m_starting.isEmpty(); }
    [[nodiscard]] const QString& startingId() const { return m_starting; }
    [[nodiscard]] bool askEndOther() const { return m_busyWith.has_value(); }
    [[nodiscard]] QString endOtherMessage() const;

    Q_INVOKABLE void copyPersonalId();
    Q_INVOKABLE void joinTile();
    Q_INVOKABLE void scheduleTile();
    Q_INVOKABLE void settingsTile();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void copyInvitation(const QString& url);
    // A card's Start or Rejoin.
    Q_INVOKABLE void start(const QString& id);
    // The question's answers: end the other webinar and start this one, or leave it.
    Q_INVOKABLE void endOtherAndStart();
    Q_INVOKABLE void closeQuestion();

    // A card's look beyond its texts, from its row: pill colours by kind, the stripe (transparent for none), and
    // the start button.
    Q_INVOKABLE QColor pillFg(const QString& kind) const;
    Q_INVOKABLE QColor pillBg(const QString& kind) const;
    Q_INVOKABLE QColor stripe(bool live, const QString& soonText) const;
    Q_INVOKABLE QString startTitle(bool live) const;
    Q_INVOKABLE QColor startTone(bool live) const;

Q_SIGNALS:
    void headerChanged();
    void listChanged();
    void askChanged();

private:
    void bind() override;
    void tick();
    void begin(const WebinarListItem& item, bool endOther);
    static QCoro::Task<void> run(
        QPointer<HomePage> self, QPointer<AppModel> model, WebinarListItem item, bool endOther);
    void finish(const WebinarListItem& item, const std::optional<APIError>& failure);

    QTimer m_redraw;
    QDateTime m_now;
    QString m_starting;
    std::optional<WebinarListItem> m_busyWith;
    std::optional<QString> m_startError;
};

} // namespace lectrova
