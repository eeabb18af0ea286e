#include "LectrovaCore/Async/Detach.h"

#include "LectrovaCore/Logging.h"

#include <QDebug>

#include <exception>

namespace lectrova {

namespace {

QCoro::Task<void> logFailure(QCoro::Task<void> task, const char* what)
{
    try {
        co_await task;
    } catch (const std::exception& error) {
        qCWarning(lcCore, "Lectrova: %s failed: %s", what, error.what());
    } catch (...) {
        qCWarning(lcCore, "Lectrova: %s failed with an unknown error", what);
    }
}

} // namespace

void detach(QCoro::Task<void> task, const char* what)
{
    // The returned task is dropped at once: QCoro lets the coroutine finish and free itself.
    logFailure(std::move(task), what);
}

} // namespace lectrova
