#pragma once

#include <qcoro/qcorotask.h>

namespace lectrova {

// Lets a started coroutine run on by itself; it frees itself when it ends. An error it ends with has nobody to
// reach, so it is written to the log with `what` (a short name of the work) rather than lost.
void detach(QCoro::Task<void> task, const char* what = "background work");

} // namespace lectrova
