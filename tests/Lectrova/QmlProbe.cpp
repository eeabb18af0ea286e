/*
 * Loads one QML file in an engine of its own and lets a C++ test call the functions and read the
 * properties of its root object. The constructor gathers the engine's warnings and the load errors
 * into one text; call finds a function by its signature and invokes it, and both call and property
 * unwrap JavaScript values into plain variants.
 */
#include "QmlProbe.h"

#include <QJSValue>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Lectrova_ModelsPlugin)

namespace lectrova::test {

QmlProbe::QmlProbe(const QString& file, const QVariantMap& properties)
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Connected before the component is made, so that warnings raised while the file loads are
    // kept too.
    QObject::connect(&m_engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings) {
            m_errors += warning.toString() + QLatin1Char('\n');
        }
    });
    QQmlComponent component(&m_engine, QUrl::fromLocalFile(QStringLiteral(LECTROVA_TEST_QML_DIR "/") + file));
    // Qt 6.4 crashes when asked to create from a component that did not load.
    if (component.isReady()) {
        m_root.reset(component.createWithInitialProperties(properties));
    }
    for (const QQmlError& error : component.errors()) {
        m_errors += error.toString() + QLatin1Char('\n');
    }
}

QmlProbe::~QmlProbe()
{
    // m_errors is declared last and so destroyed first; dropping the root here lets a warning
    // raised meanwhile still be appended to it.
    m_root.reset();
}

QVariant QmlProbe::call(const char* function, const QVariantList& arguments)
{
    QVariant result;
    if (!m_root) {
        ADD_FAILURE() << "nothing loaded";
        return result;
    }
    // A QML function with untyped parameters is registered as taking QVariants, so two arguments
    // look up "name(QVariant,QVariant)", without spaces. A wrong argument count therefore fails as
    // an unknown function.
    QByteArray signature = QByteArray(function) + '(';
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        signature += i == 0 ? "QVariant" : ",QVariant";
    }
    signature += ')';
    const int index = m_root->metaObject()->indexOfMethod(signature.constData());
    if (index < 0) {
        ADD_FAILURE() << "no function " << signature.constData();
        return result;
    }
    const QMetaMethod method = m_root->metaObject()->method(index);
    const auto arg = [&](qsizetype i) { return Q_ARG(QVariant, arguments.value(i)); };
    bool called = false;
    switch (arguments.size()) {
    case 0: called = method.invoke(m_root.get(), Q_RETURN_ARG(QVariant, result)); break;
    case 1: called = method.invoke(m_root.get(), Q_RETURN_ARG(QVariant, result), arg(0)); break;
    case 2: called = method.invoke(m_root.get(), Q_RETURN_ARG(QVariant, result), arg(0), arg(1)); break;
    case 3: called = method.invoke(m_root.get(), Q_RETURN_ARG(QVariant, result), arg(0), arg(1), arg(2)); break;
    case 4: called = method.invoke(m_root.get(), Q_RETURN_ARG(QVariant, result), arg(0), arg(1), arg(2), arg(3)); break;
    default: ADD_FAILURE() << "too many arguments"; break;
    }
    // Also fails after the default case, where called stays false.
    EXPECT_TRUE(called) << signature.constData();
    // A JavaScript object comes back wrapped; the test reads plain values.
    if (result.canConvert<QJSValue>()) {
        result = result.value<QJSValue>().toVariant();
    }
    return result;
}

QVariant QmlProbe::property(const char* name) const
{
    QVariant value = m_root ? m_root->property(name) : QVariant();
    if (value.canConvert<QJSValue>()) {
        value = value.value<QJSValue>().toVariant();
    }
    return value;
}

} // namespace lectrova::test
