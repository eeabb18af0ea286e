#pragma once

#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/Presenters/Main/SignInRules.h"
#include "Lectrova/Views/Bound/AppBound.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace lectrova {

// The sign-in page's form: its mode, what was typed, the one running request and its error. The page makes a new
// form each time the shell shows it.
class SignInForm : public lectrova::AppBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Mode mode READ mode NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY formChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY formChanged)
    Q_PROPERTY(QString title READ title NOTIFY formChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY formChanged)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY formChanged)
    Q_PROPERTY(QString switchTitle READ switchTitle NOTIFY formChanged)
    Q_PROPERTY(QString codeSentText READ codeSentText NOTIFY formChanged)
    Q_PROPERTY(QString testServerWarning READ testServerWarning NOTIFY appChanged)

public:
    enum class Mode { Password, Code, CodeSent, TwoStep };
    Q_ENUM(Mode)

    explicit SignInForm(QObject* parent = nullptr);

    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] const QString& email() const { return m_email; }
    void setEmail(const QString& email);
    [[nodiscard]] const QString& password() const { return m_password; }
    void setPassword(const QString& password);
    [[nodiscard]] const QString& code() const { return m_code; }
    void setCode(const QString& code);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const QString& error() const { return m_error; }
    [[nodiscard]] bool ready() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString buttonTitle() const;
    [[nodiscard]] QString switchTitle() const;
    [[nodiscard]] QString codeSentText() const;
    [[nodiscard]] QString testServerWarning() const;

    // The primary button, and Return in the password and code fields.
    Q_INVOKABLE void submit();
    // The link under the button: to the e-mailed code, or back to the password.
    Q_INVOKABLE void switchMode();
    // "Join a webinar" on the welcome panel: the join sheet, no sign-in needed.
    Q_INVOKABLE void joinWebinar();

Q_SIGNALS:
    void formChanged();

private:
    [[nodiscard]] SignInRules::Mode rulesMode() const;
    void setMode(Mode mode);
    QCoro::Task<void> request(Mode mode, QString email);
    void fail(const std::exception_ptr& error);

    Mode m_mode = Mode::Password;
    QString m_email;
    QString m_password;
    QString m_code;
    QString m_mfaToken;
    bool m_busy = false;
    QString m_error;
};

} // namespace lectrova
