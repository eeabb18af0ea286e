#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace lectrova {

// What LocalRecorder needs of the stage recorder that writes its file. The program uses the recorder's own
// StageRecorder; tests put in a writer whose failures and endings they control.
class StageWriter {
public:
    virtual ~StageWriter() = default;

    // Opens the file (replacing anything at that path) and starts writing; throws when the file cannot be opened.
    virtual void start(const QString& file) = 0;
    // The finished file, or nothing when nothing was running or the file could not be completed.
    virtual QCoro::Task<std::optional<QString>> stop() = 0;
    // Called at most once per recording, on any thread, with the reason writing failed.
    virtual void setOnFailure(std::function<void(const QString&)> onFailure) = 0;
};

} // namespace lectrova
