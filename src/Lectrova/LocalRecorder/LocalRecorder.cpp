/*
 * Runs one recording at a time: it picks and claims a file name, hands the path to a writer, and
 * publishes the state through properties. A recording ends either by a requested stop or by a
 * failure the writer reports, and both go through the same finishing step, which marks the
 * recorder idle before it waits for the file. Failures are brought to the main thread and carry
 * the number of their recording, so a stale one can be told apart. Code that resumes after a wait
 * checks that the recorder still exists before touching it.
 */
#include "Lectrova/LocalRecorder/LocalRecorder.h"

#include "Lectrova/LocalRecorder/StageWriter.h"
#include "LectrovaCore/Async/MainThread.h"
#include "LectrovaCore/Text/FirstCharacters.h"
#include "LectrovaMedia/Recorder/RecordingError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>

namespace lectrova {

namespace {

constexpr int titleLength = 60;

// The recorder's own stage recorder as the writer of its file.
class StageRecorderWriter : public StageWriter {
public:
    explicit StageRecorderWriter(StageRecorder& stage)
        : m_stage(stage)
    {
    }
    void start(const QString& file) override { m_stage.start(file); }
    QCoro::Task<std::optional<QString>> stop() override { return m_stage.stop(); }
    void setOnFailure(std::function<void(const QString&)> onFailure) override
    {
        m_stage.setOnFailure(std::move(onFailure));
    }

private:
    // Borrowed from LocalRecorder, which declares m_stage before m_writer: the stage is built
    // first and destroyed last, so this reference outlives its use.
    StageRecorder& m_stage;
};

} // namespace

LocalRecorder::LocalRecorder(QObject* parent)
    : QObject(parent)
    , m_stage(std::make_unique<StageRecorder>())
    , m_writer(std::make_unique<StageRecorderWriter>(*m_stage))
{
}

// `writer` must not be null, as start, finish and the destructor call it unchecked. The stage is
// still created so that stage() has an object to return.
LocalRecorder::LocalRecorder(std::unique_ptr<StageWriter> writer, QObject* parent)
    : QObject(parent)
    , m_stage(std::make_unique<StageRecorder>())
    , m_writer(std::move(writer))
{
}

LocalRecorder::~LocalRecorder()
{
    // No failure of a recording cut short by the end of its room reaches an owner that is gone.
    m_writer->setOnFailure({});
}

QString LocalRecorder::folder()
{
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // Without this check an empty location would give the relative path "Lectrova", and recordings
    // would land in the working directory.
    if (movies.isEmpty()) {
        return {};
    }
    return QDir(movies).filePath(QStringLiteral("Lectrova"));
}

namespace {

QString moviesName()
{
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // The name is empty also when the location is a root folder, so both cases fall back to
    // "Videos".
    const QString name = movies.isEmpty() ? QString() : QDir(movies).dirName();
    return name.isEmpty() ? QStringLiteral("Videos") : name;
}

} // namespace

QString LocalRecorder::folderForPeople()
{
    return moviesName() + QStringLiteral(", Lectrova");
}

QString LocalRecorder::folderAsPath()
{
    return moviesName() + QStringLiteral(" \u2192 Lectrova");
}

QString LocalRecorder::fileName(const QString& title, const QDateTime& when)
{
    QString safe = title;
    // A slash would split the name into folders: "Intro: 1/2" becomes "Intro- 1-2".
    safe.replace(QLatin1Char('/'), QLatin1Char('-'));
    safe.replace(QLatin1Char(':'), QLatin1Char('-'));
    // A title from the service may hold line breaks or NULs, which have no place in a file name.
    for (QChar& c : safe) {
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char('-');
        }
    }
    // Only the title is cut, before the time is added, so a long title never costs the name its
    // time or its suffix.
    return firstCharacters(safe, titleLength) + QLatin1Char(' ')
        + QLocale().toString(when, QStringLiteral("yyyy-MM-dd HH.mm.ss")) + QStringLiteral(".mp4");
}

QString LocalRecorder::freeName(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name))) {
        return name;
    }
    const QString suffix = QStringLiteral(".mp4");
    // The number goes before the suffix: with "A.mp4" and "A 2.mp4" present, the result is "A
    // 3.mp4". The answer holds only for the moment of the check, which is why start claims the
    // name afterwards.
    const QString stem = name.endsWith(suffix) ? name.chopped(suffix.size()) : name;
    for (int n = 2;; ++n) {
        const QString candidate = stem + QLatin1Char(' ') + QString::number(n) + suffix;
        if (!QFileInfo::exists(dir.filePath(candidate))) {
            return candidate;
        }
    }
}

void LocalRecorder::start(const QString& title)
{
    if (m_recording) {
        return;
    }
    const QString folderPath = folder();
    if (folderPath.isEmpty() || !QDir().mkpath(folderPath)) {
        throw RecordingError(QStringLiteral("Lectrova"), 1,
            QStringLiteral("The folder for recordings could not be created: %1").arg(folderPath));
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QString wanted = fileName(title, now);
    // The writer replaces whatever is at its path, and two recordings begun within one second get the same name:
    // claim a free name by creating the file, so an earlier recording is never overwritten.
    QString path;
    for (;;) {
        path = QDir(folderPath).filePath(freeName(folderPath, wanted));
        QFile claim(path);
        // NewOnly makes the open fail if the file has appeared since freeName looked; then the
        // loop picks another name. If the open fails and nothing is there, retrying would not end,
        // so the loop leaves and the writer's own start meets the problem.
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !QFileInfo::exists(path)) {
            break;
        }
    }

    const quint64 number = ++m_recordingNumber;
    QPointer<LocalRecorder> self(this);
    // The writer may call this on any thread, so it only passes on copies and a guarded pointer;
    // the recorder's state is touched on the main thread.
    m_writer->setOnFailure([self, number](const QString& text) {
        onMainThread(self, [number, text](LocalRecorder& recorder) { recorder.writingFailed(number, text); });
    });
    try {
        m_writer->start(path);
    } catch (...) {
        // Removes the empty file made by the claim, so a failed start leaves nothing behind.
        // m_recording is still false here.
        QFile::remove(path);
        throw;
    }
    // Set before m_recording, and cleared after it in finish, so whoever sees recording as true
    // also finds a valid start time.
    m_startedAt = now;
    Q_EMIT startedAtChanged();
    m_recording = true;
    Q_EMIT recordingChanged();
}

QCoro::Task<void> LocalRecorder::stop()
{
    if (!m_recording) {
        co_return;
    }
    QPointer<LocalRecorder> self(this);
    const std::optional<QString> file = co_await finish();
    if (self && !file) {
        report(notCompletedText);
    }
}

QCoro::Task<std::optional<QString>> LocalRecorder::finish()
{
    // Cleared before the wait, so a second stop or a late failure returns at once instead of
    // stopping the writer again.
    m_recording = false;
    Q_EMIT recordingChanged();
    m_startedAt = QDateTime();
    Q_EMIT startedAtChanged();
    QPointer<LocalRecorder> self(this);
    std::optional<QString> file = co_await m_writer->stop();
    // The recorder may have been destroyed during the wait; `file` is a local of the coroutine and
    // can still be returned.
    if (self) {
        setLastFile(file.value_or(QString()));
    }
    co_return file;
}

QCoro::Task<void> LocalRecorder::writingFailed(quint64 recordingNumber, QString text)
{
    // A failure of recording 1 that arrives while recording 2 runs is dropped because 1 differs
    // from 2; one that arrives after a stop began is dropped by the first test.
    if (!m_recording || recordingNumber != m_recordingNumber) {
        co_return;
    }
    QPointer<LocalRecorder> self(this);
    const std::optional<QString> file = co_await finish();
    if (self) {
        report(text + (file ? savedSuffix : notSavedSuffix));
    }
}

void LocalRecorder::setLastFile(const QString& file)
{
    if (m_lastFile != file) {
        m_lastFile = file;
        Q_EMIT lastFileChanged();
    }
}

void LocalRecorder::report(const QString& text)
{
    // Calling an empty std::function would throw, so without a handler the text is dropped.
    if (onFailure) {
        onFailure(text);
    }
}

} // namespace lectrova
