#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

#include <memory>

namespace lectrova::test {

// A QML file of tests/Lectrova/qml loaded as the windows load theirs: the models' module imported from the
// application's resources, the models handed over as required properties. The test calls the file's functions, which
// read and call the models from QML.
class QmlProbe {
public:
    QmlProbe(const QString& file, const QVariantMap& properties);
    ~QmlProbe();

    [[nodiscard]] bool loaded() const { return m_root != nullptr; }
    // What the engine complained of, loading or since.
    [[nodiscard]] const QString& errors() const { return m_errors; }

    // Calls a function of the file's root with up to four arguments.
    QVariant call(const char* function, const QVariantList& arguments = {});
    [[nodiscard]] QVariant property(const char* name) const;

private:
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_root;
    QString m_errors;
};

} // namespace lectrova::test
