#include "Lectrova/Views/Main/SignInForm.h"

#include "Lectrova/AppModel/AppModel.h"

namespace lectrova {

SignInForm::SignInForm(QObject* parent)
    : QObject(parent)
{
}

void SignInForm::setApp(AppModel* app)
{
    if (app != m_app) {
        m_app = app;
        Q_EMIT appChanged();
    }
}

void SignInForm::setEmail(const QString& email)
{
    if (email != m_email) {
        m_email = email;
        Q_EMIT formChanged();
    }
}

void SignInForm::setPassword(const QString& password)
{
    if (password != m_password) {
        m_password = password;
        Q_EMIT formChanged();
    }
}

void SignInForm::setCode(const QString& code)
{
    if (code != m_code) {
        m_code = code;
        Q_EMIT formChanged();
    }
}

SignInRules::Mode SignInForm::rulesMode() const
{
    switch (m_mode) {
    case Mode::Code: return SignInRules::Mode::code;
    case Mode::CodeSent: return SignInRules::Mode::codeSent;
    case Mode::TwoStep: return SignInRules::Mode::twoStep;
    case Mode::Password: break;
    }
    return SignInRules::Mode::password;
}

bool SignInForm::ready() const
{
    return SignInRules::ready(rulesMode(), m_email, m_password, m_code);
}

QString SignInForm::title() const
{
    return SignInRules::title(rulesMode());
}

QString SignInForm::subtitle() const
{
    return SignInRules::subtitle(rulesMode());
}

QString SignInForm::buttonTitle() const
{
    return SignInRules::buttonTitle(rulesMode());
}

QString SignInForm::switchTitle() const
{
    return SignInRules::switchTitle(rulesMode());
}

QString SignInForm::codeSentText() const
{
    return SignInRules::codeSentText(m_email);
}

QString SignInForm::testServerWarning() const
{
    return m_app ? SignInRules::testServerWarning(m_app->config()).value_or(QString()) : QString();
}

void SignInForm::setMode(Mode mode)
{
    m_mode = mode;
    Q_EMIT formChanged();
}

void SignInForm::switchMode()
{
    if (m_mode == Mode::Password) {
        m_mode = Mode::Code;
    } else {
        m_mode = Mode::Password;
        m_code.clear();
    }
    m_error.clear();
    Q_EMIT formChanged();
}

void SignInForm::joinWebinar()
{
    if (m_app) {
        m_app->setShowJoin(true);
    }
}

void SignInForm::submit()
{
    if (!ready() || m_busy || !m_app) {
        return;
    }
    m_busy = true;
    m_error.clear();
    Q_EMIT formChanged();
    // Nobody waits for it: the outcome lands in the form's properties.
    request(m_mode, SignInRules::normalisedEmail(m_email));
}

QCoro::Task<void> SignInForm::request(Mode mode, QString email)
{
    QPointer<SignInForm> self(this);
    QPointer<AppModel> app(m_app);
    APIClient& client = app->client();
    try {
        switch (mode) {
        case Mode::Password: {
            const LoginResult result = co_await client.login(email, m_password);
            if (!self || !app) {
                co_return;
            }
            if (result.kind == LoginResult::Kind::needsCode) {
                m_mfaToken = result.mfaToken;
                m_code.clear();
                setMode(Mode::TwoStep);
            } else {
                m_password.clear();
                Q_EMIT formChanged();
                co_await app->signedIn(*result.session);
            }
            break;
        }
        case Mode::Code:
            co_await client.sendCode(email);
            if (!self) {
                co_return;
            }
            setMode(Mode::CodeSent);
            break;
        case Mode::CodeSent: {
            const LoginResult result = co_await client.verifyCode(email, SignInRules::sentCode(m_code));
            if (!self || !app) {
                co_return;
            }
            if (result.kind == LoginResult::Kind::needsCode) {
                m_mfaToken = result.mfaToken;
                m_code.clear();
                setMode(Mode::TwoStep);
            } else {
                co_await app->signedIn(*result.session);
            }
            break;
        }
        case Mode::TwoStep: {
            SessionResponse session = co_await client.verifyTotp(m_mfaToken, SignInRules::sentCode(m_code));
            if (!self || !app) {
                co_return;
            }
            co_await app->signedIn(std::move(session));
            break;
        }
        }
    } catch (...) {
        if (self) {
            self->fail(std::current_exception());
        }
    }
    if (self) {
        m_busy = false;
        Q_EMIT formChanged();
    }
}

void SignInForm::fail(const std::exception_ptr& error)
{
    const SignInRules::Failure failure = SignInRules::failure(error, rulesMode());
    if (failure.backToPassword) {
        m_mode = Mode::Password;
        m_code.clear();
    }
    m_error = failure.text;
    Q_EMIT formChanged();
}

} // namespace lectrova
