/*
 * Keeps the state behind the sign-in page and runs its requests to the service one at a time.
 * submit() starts request(), which awaits the client and then moves to the next mode, hands a
 * session to the app model, or passes an exception to fail(). SignInRules works out the titles and
 * the readiness from the mode and fields on each read, so a change of state only has to raise
 * formChanged.
 */
#include "Lectrova/Views/Main/SignInForm.h"

#include "Lectrova/AppModel/AppModel.h"

namespace lectrova {

SignInForm::SignInForm(QObject* parent)
    : AppBound(parent)
{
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
    // Reads the app's configuration and nothing typed, so its property follows appChanged and not
    // formChanged. No app and no warning both give an empty string.
    return app() ? SignInRules::testServerWarning(app()->config()).value_or(QString()) : QString();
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
    if (app()) {
        app()->setShowJoin(true);
    }
}

void SignInForm::submit()
{
    // request() uses app() unchecked, so it has to be there by now. m_busy is set before the call
    // because the coroutine runs at once up to its first wait, and a second press must find it
    // set.
    if (!ready() || m_busy || !app()) {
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
    // The form may be deleted while a reply is awaited, so each use of a member after a co_await
    // checks self first. The mode and email are the coroutine's own copies and outlive the form.
    QPointer<SignInForm> self(this);
    QPointer<AppModel> model(app());
    APIClient& client = model->client();
    try {
        // The outcome lands on the page as it is when it comes, whatever mode it is in by then.
        std::optional<LoginResult> result;
        std::optional<SessionResponse> session;
        switch (mode) {
        case Mode::Password: result = co_await client.login(email, m_password); break;
        case Mode::Code: co_await client.sendCode(email); break;
        case Mode::CodeSent: result = co_await client.verifyCode(email, SignInRules::sentCode(m_code)); break;
        case Mode::TwoStep: session = co_await client.verifyTotp(m_mfaToken, SignInRules::sentCode(m_code)); break;
        }
        if (self && mode == Mode::Code) {
            setMode(Mode::CodeSent);
        } else if (self && result && result->kind == LoginResult::Kind::needsCode) {
            m_mfaToken = result->mfaToken;
            m_code.clear();
            setMode(Mode::TwoStep);
        } else if (self && model && (result || session)) {
            m_password.clear();
            Q_EMIT formChanged();
            // One branch of the switch ran, so only one of the two is set.
            co_await model->signedIn(result ? *result->session : *session);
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
    // The text depends on the mode the page is in now, so it is made before the fall back to the
    // password. m_mode is set directly so that one signal covers both the mode and the error.
    const SignInRules::Failure failure = SignInRules::failure(error, rulesMode());
    if (failure.backToPassword) {
        m_mode = Mode::Password;
        m_code.clear();
    }
    m_error = failure.text;
    Q_EMIT formChanged();
}

} // namespace lectrova
