#pragma once

#include "LectrovaMedia/Recorder/StageRecorder.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace lectrova {

class StageWriter;

// Records the stage of a joined webinar into an MPEG-4 file in the user's Movies folder. One per room model; the
// room's recording control starts and stops it, attaches `stage()` to the media engine, feeds the recorded scene and
// shows what `onFailure` reports.
class LocalRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(QDateTime startedAt READ startedAt NOTIFY startedAtChanged)
    Q_PROPERTY(QString lastFile READ lastFile NOTIFY lastFileChanged)

public:
    explicit LocalRecorder(QObject* parent = nullptr);
    // Writes through `writer` instead of the stage recorder (which then stays idle).
    explicit LocalRecorder(std::unique_ptr<StageWriter> writer, QObject* parent = nullptr);
    ~LocalRecorder() override;

    // True from a successful start until a stop begins.
    [[nodiscard]] bool recording() const { return m_recording; }
    // When the running recording started; invalid while not recording.
    [[nodiscard]] QDateTime startedAt() const { return m_startedAt; }
    // The file of the most recent finished recording; empty when there is none or it could not be completed.
    [[nodiscard]] QString lastFile() const { return m_lastFile; }

    // Called on the main thread with a text for the user when a recording went wrong: writing failed while
    // recording, or a stop could not finish the file.
    std::function<void(const QString&)> onFailure;

    // The recorder that composes and writes the file; the owner attaches it to the media engine and sets its scene.
    [[nodiscard]] StageRecorder& stage() { return *m_stage; }

    // Starts recording the stage to a new file named after the title; nothing while a recording runs. Throws
    // RecordingError when the folder cannot be made or the file cannot be opened, and stays idle then.
    void start(const QString& title);
    // Finishes the running recording; nothing when none runs.
    QCoro::Task<void> stop();

    // "<title> yyyy-MM-dd HH.mm.ss.mp4" for a recording started at `when`, with the title made safe for a file name.
    [[nodiscard]] static QString fileName(const QString& title, const QDateTime& when);
    // `name` itself when no file of that name is in the folder, else the first free "<stem> 2.mp4", "<stem> 3.mp4", …
    [[nodiscard]] static QString freeName(const QString& folder, const QString& name);
    // The user's Movies folder with "Lectrova" appended (not created here).
    [[nodiscard]] static QString folder();
    // The folder as people find it: the Movies folder's own name, then "Lectrova" ("Videos, Lectrova"), for a
    // sentence; `folderAsPath` shows the same as a path ("Videos → Lectrova").
    [[nodiscard]] static QString folderForPeople();
    [[nodiscard]] static QString folderAsPath();

    static inline const QString savedSuffix = QStringLiteral(" What was recorded so far is saved.");
    static inline const QString notSavedSuffix = QStringLiteral(" The recording could not be saved.");
    static inline const QString notCompletedText = QStringLiteral("The recording could not be saved.");

Q_SIGNALS:
    void recordingChanged();
    void startedAtChanged();
    void lastFileChanged();

private:
    QCoro::Task<std::optional<QString>> finish();
    QCoro::Task<void> writingFailed(quint64 recordingNumber, QString text);
    void setLastFile(const QString& file);
    void report(const QString& text);

    std::unique_ptr<StageRecorder> m_stage;
    std::unique_ptr<StageWriter> m_writer;
    bool m_recording = false;
    QDateTime m_startedAt;
    QString m_lastFile;
    // Counts starts, so that a failure reported for an earlier recording never ends a later one.
    quint64 m_recordingNumber = 0;
};

} // namespace lectrova
