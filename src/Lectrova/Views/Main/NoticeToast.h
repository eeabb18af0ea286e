#pragma once

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/Views/Bound/AppBound.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// The toast of the application's notice: which text shows, with which icon, and when it hides itself. A wait
// belongs to one text: it clears the notice only if the notice still holds that text, and setting the same text
// again does not restart it.
class NoticeToast : public lectrova::AppBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY noticeChanged)
    Q_PROPERTY(QString text READ text NOTIFY noticeChanged)
    Q_PROPERTY(bool success READ success NOTIFY noticeChanged)

public:
    explicit NoticeToast(QObject* parent = nullptr);

    [[nodiscard]] bool shown() const;
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool success() const;

    // The dismiss button: the notice is cleared at once.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void noticeChanged();

private:
    void bind() override;
    void follow();

    QMetaObject::Connection m_watch;
    QTimer m_wait;
    QString m_waitingFor;
};

} // namespace lectrova
