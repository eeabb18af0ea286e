#pragma once

#include "Lectrova/AppModel/AppModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lectrova {

// The common ground of the views' C++ types that read the application model: the view hands it over as `app`; the
// type holds it weakly and follows it through the connections it makes in bind(), which end when another model
// (or none) is handed over.
class AppBound : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(lectrova::AppModel* app READ app WRITE setApp NOTIFY appChanged)

public:
    using QObject::QObject;

    [[nodiscard]] AppModel* app() const { return m_app; }
    void setApp(AppModel* app);

Q_SIGNALS:
    void appChanged();

protected:
    // Runs after every change of the model, the earlier model's connections already ended; connects through
    // watch() and tells the type's own changes.
    virtual void bind() { }
    void watch(QMetaObject::Connection connection) { m_watches.append(std::move(connection)); }

private:
    QPointer<AppModel> m_app;
    QList<QMetaObject::Connection> m_watches;
};

} // namespace lectrova
