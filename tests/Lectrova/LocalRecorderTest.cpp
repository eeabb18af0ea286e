/*
 * Checks local recording from naming the file to saving it. Most tests put a FakeWriter behind a
 * LocalRecorder: start passes it a free file name, stop waits for it to finish, and a failure it
 * reports from another thread is handled later, when the main thread's event loop runs. The test
 * steers and watches the writer through a shared Log. Tests use the real recordings folder of the
 * test environment and empty it first, so they cannot run side by side. The last test records with
 * the real writer.
 */
#include "Lectrova/LocalRecorder/LocalRecorder.h"
#include "Lectrova/LocalRecorder/StageWriter.h"
#include "LectrovaMedia/Recorder/RecordingError.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <thread>

using namespace lectrova;

namespace {

TEST(LocalRecorderNames, FileNameTable)
{
    const QDateTime when(QDate(2025, 3, 14), QTime(9, 5, 7));
    const QString stamp = QStringLiteral(" 2025-03-14 09.05.07.mp4");
    const QString sixty = QString(60, QLatin1Char('x'));
    const QString accented = QStringLiteral("e\u0301"); // one character written as two code units
    const QString flag = QStringLiteral("\U0001F1EE\U0001F1F3"); // one flag, four code units
    struct Case {
        QString title;
        QString expected;
    };
    // Slashes, colons and control characters become dashes, while spaces are kept. The title is
    // cut at sixty characters as a reader counts them, not code units: 59 x and an accented e make
    // sixty, so "zz" goes; 58 x leave room for two of the three flags. A cut by code units could
    // split a flag or part the e from its accent.
    const Case cases[] = {
        { QStringLiteral("Q&A: Growth/Scale"), QStringLiteral("Q&A- Growth-Scale") + stamp },
        { QStringLiteral("a/b:c"), QStringLiteral("a-b-c") + stamp },
        { QString(), stamp },
        { QStringLiteral("  spaced  "), QStringLiteral("  spaced  ") + stamp },
        { sixty + QStringLiteral("0123456789"), sixty + stamp },
        { QString(59, QLatin1Char('x')) + accented + QStringLiteral("zz"),
            QString(59, QLatin1Char('x')) + accented + stamp },
        { QString(58, QLatin1Char('x')) + flag + flag + flag, QString(58, QLatin1Char('x')) + flag + flag + stamp },
        // Line breaks, tabs, NUL, DEL and C1 controls never reach a file name.
        { QStringLiteral("a\nb\tc") + QChar(0) + QStringLiteral("d\x7f") + QChar(0x85),
            QStringLiteral("a-b-c-d--") + stamp },
        { QStringLiteral("Café ☕"), QStringLiteral("Café ☕") + stamp },
    };
    for (const Case& c : cases) {
        const QString name = LocalRecorder::fileName(c.title, when);
        EXPECT_EQ(name, c.expected) << c.title.toStdString();
        // Checked over the whole name, so a control character fails here whatever the expected
        // text says.
        for (const QChar ch : name) {
            EXPECT_NE(ch.category(), QChar::Other_Control) << c.title.toStdString();
        }
    }
}

TEST(LocalRecorderNames, FreeNameNumbersLikeImportedPictures)
{
    QTemporaryDir dir;
    const auto touch = [&](const char* name) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    const QString name = QStringLiteral("Talk 2025-03-14 09.05.07.mp4");
    EXPECT_EQ(LocalRecorder::freeName(dir.path(), name), name);
    // Numbering starts at 2, placed before the extension, as the file without a number counts as
    // the first.
    touch("Talk 2025-03-14 09.05.07.mp4");
    EXPECT_EQ(LocalRecorder::freeName(dir.path(), name), QStringLiteral("Talk 2025-03-14 09.05.07 2.mp4"));
    touch("Talk 2025-03-14 09.05.07 2.mp4");
    // With 2 and 4 taken the answer is 3: the lowest free number, not one more than the highest.
    touch("Talk 2025-03-14 09.05.07 4.mp4");
    EXPECT_EQ(LocalRecorder::freeName(dir.path(), name), QStringLiteral("Talk 2025-03-14 09.05.07 3.mp4"));
}

// A writer under the test's control: it writes a marker into the file, answers stop with what the test chose and
// lets the test report a writing failure from another thread, as the recorder's queue would.
class FakeWriter : public StageWriter {
public:
    // Shared by the test and the writer, because the recorder owns the writer and the test cannot
    // reach it afterwards.
    struct Log {
        QStringList started;
        int stops = 0;
        // Starts as true so that the check for false also fails if stop was never reached.
        bool recordingDuringStop = true;
        std::function<void(const QString&)> onFailure;
        bool failStart = false;
        bool completes = true;
        // Read during stop, so it has to be null or point to a recorder that still exists.
        LocalRecorder* owner = nullptr;
    };

    explicit FakeWriter(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
    }

    void start(const QString& file) override
    {
        if (m_log->failStart) {
            // Leaves nothing at the path, as the test of failed starts counts the files in the
            // folder.
            QFile::remove(file);
            throw RecordingError(QStringLiteral("test"), 7, QStringLiteral("The disk is full."));
        }
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw RecordingError::couldNotCreate();
        }
        // The marker is the number of the recording, counted from 1: the list grows only on the
        // next line, so the first file holds "1". A file overwritten by a later recording would
        // show the wrong number.
        out.write(QString::number(m_log->started.size() + 1).toUtf8());
        m_log->started.append(file);
        m_running = true;
    }

    QCoro::Task<std::optional<QString>> stop() override
    {
        // The coroutine holds its own reference, so the log outlives the writer should the writer
        // be destroyed during the wait. Nothing after the wait touches a member.
        auto log = m_log;
        ++log->stops;
        if (log->owner) {
            // Taken before the first wait, which shows what the recorder already reports when it
            // calls the writer.
            log->recordingDuringStop = log->owner->recording();
        }
        if (!m_running) {
            co_return std::nullopt;
        }
        // Cleared before the wait, so a second stop in the meantime finds nothing running.
        m_running = false;
        // The short wait makes stop really suspend; a stop that returned at once would hide
        // mistakes in callers that have to await it.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(5);
        co_await timer;
        if (!log->completes) {
            co_return std::nullopt;
        }
        // Named first: GCC 12 moves from the list element of a co_return expression.
        const QString file = log->started.last();
        co_return file;
    }

    void setOnFailure(std::function<void(const QString&)> onFailure) override
    {
        // Keeps just the latest callback; a test that needs an earlier one has to copy it first.
        m_log->onFailure = std::move(onFailure);
    }

private:
    std::shared_ptr<Log> m_log;
    bool m_running = false;
};

class LocalRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Recordings left by an earlier test would change the file counts and the numbers added to
        // names.
        QDir(LocalRecorder::folder()).removeRecursively();
        recorder.onFailure = [this](const QString& text) { messages.append(text); };
        log->owner = &recorder;
    }

    // Reports a writing failure from a thread of its own, as the stage recorder does from its queue.
    void failFromAnotherThread(const QString& text)
    {
        // Copied on the main thread, so the other thread does not read the log. The join means the
        // call has returned before the test goes on, and only its handling on the main thread may
        // still be to come.
        auto callback = log->onFailure;
        std::thread([callback, text] { callback(text); }).join();
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Has to stand before the recorder: members are initialised in the order declared, and the
    // writer made for the recorder takes a copy of this pointer.
    std::shared_ptr<FakeWriter::Log> log = std::make_shared<FakeWriter::Log>();
    LocalRecorder recorder { std::make_unique<FakeWriter>(log) };
    QStringList messages;
};

TEST_F(LocalRecorderTest, StartOpensOneFileInTheMoviesFolderAndStopSavesIt)
{
    int recordingChanged = 0;
    QObject::connect(&recorder, &LocalRecorder::recordingChanged, [&] { ++recordingChanged; });
    // A second of slack, so a start time without fractions of a second would still pass.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    recorder.start(QStringLiteral("Weekly: Sales/Ops"));
    EXPECT_TRUE(recorder.recording());
    EXPECT_GE(recorder.startedAt(), before);
    recorder.start(QStringLiteral("Weekly: Sales/Ops")); // already recording: nothing happens
    ASSERT_EQ(log->started.size(), 1);
    EXPECT_EQ(recordingChanged, 1);
    const QFileInfo file(log->started.first());
    EXPECT_EQ(file.absolutePath(), QDir(LocalRecorder::folder()).absolutePath());
    // The "20" is the beginning of the year, which shows that the date follows the cleaned title.
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("Weekly- Sales-Ops 20")));
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".mp4")));
    EXPECT_TRUE(LocalRecorder::folder().endsWith(QStringLiteral("/Lectrova")));

    test::await(recorder.stop());
    EXPECT_FALSE(log->recordingDuringStop) << "recording reads false while the file is finished";
    EXPECT_FALSE(recorder.recording());
    EXPECT_FALSE(recorder.startedAt().isValid());
    EXPECT_EQ(recorder.lastFile(), file.filePath());
    EXPECT_TRUE(messages.isEmpty());
}

// A stop with nothing running must not reach the writer at all: its count is 0 at first and stays
// 1 after one full recording. The saved file from before stays on offer, without a change signal.
TEST_F(LocalRecorderTest, StopWhileIdleChangesNothing)
{
    test::await(recorder.stop());
    EXPECT_EQ(log->stops, 0);
    EXPECT_TRUE(recorder.lastFile().isEmpty());

    recorder.start(QStringLiteral("One"));
    test::await(recorder.stop());
    const QString saved = recorder.lastFile();
    ASSERT_FALSE(saved.isEmpty());
    int lastFileChanged = 0;
    // Connected after the first recording was saved, so only the idle stop could raise this count.
    QObject::connect(&recorder, &LocalRecorder::lastFileChanged, [&] { ++lastFileChanged; });
    test::await(recorder.stop());
    EXPECT_EQ(log->stops, 1);
    EXPECT_EQ(recorder.lastFile(), saved);
    EXPECT_EQ(lastFileChanged, 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LocalRecorderTest, RecordingsStartedInTheSameSecondKeepEachOthersFiles)
{
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        recorder.start(QStringLiteral("Same title"));
        test::await(recorder.stop());
        files.append(recorder.lastFile());
    }
    // A set drops duplicates, so three entries mean three different paths.
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()).size(), 3) << files.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(contents(files[i]), QByteArray::number(i + 1)) << files[i].toStdString();
    }
    // The one-second resolution makes a clash likely, not certain; force one with a file of the exact name.
    const QDateTime now = QDateTime::currentDateTime();
    QString expected;
    // The recording's name depends on the second in which start runs. Taking the names of this
    // second and the next two leaves start time to run late and still meet a taken name.
    for (int ahead = 0; ahead < 3; ++ahead) {
        const QString name = LocalRecorder::fileName(QStringLiteral("Clash"), now.addSecs(ahead));
        QFile earlier(QDir(LocalRecorder::folder()).filePath(name));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    recorder.start(QStringLiteral("Clash"));
    test::await(recorder.stop());
    EXPECT_TRUE(recorder.lastFile().endsWith(QStringLiteral(" 2.mp4"))) << recorder.lastFile().toStdString();
    // The earlier files must still hold their own text, as the writer empties whatever file it is
    // given.
    for (int ahead = 0; ahead < 3; ++ahead) {
        const QString name = LocalRecorder::fileName(QStringLiteral("Clash"), now.addSecs(ahead));
        EXPECT_EQ(contents(QDir(LocalRecorder::folder()).filePath(name)), QByteArray("earlier")) << name.toStdString();
    }
}

TEST_F(LocalRecorderTest, FailedStartsLeaveTheRecorderIdleAndKeepTheLastFile)
{
    recorder.start(QStringLiteral("Kept"));
    test::await(recorder.stop());
    const QString kept = recorder.lastFile();

    log->failStart = true;
    // The error reaches the caller of start directly and does not go through onFailure.
    EXPECT_THROW(recorder.start(QStringLiteral("Refused")), RecordingError);
    EXPECT_FALSE(recorder.recording());
    EXPECT_FALSE(recorder.startedAt().isValid());
    EXPECT_EQ(recorder.lastFile(), kept);
    // The one file is the recording kept from above.
    EXPECT_EQ(QDir(LocalRecorder::folder()).entryList(QDir::Files).size(), 1) << "no empty file is left behind";

    // A file where the folder should be.
    log->failStart = false;
    // This deletes the kept recording too, yet lastFile is expected to go on naming it below: the
    // recorder holds a path and a failed start does not touch it.
    QDir(LocalRecorder::folder()).removeRecursively();
    QFile blocker(LocalRecorder::folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(recorder.start(QStringLiteral("No folder")), RecordingError);
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(recorder.lastFile(), kept);
    // Has to go before the next test: removeRecursively in SetUp works on folders and would leave
    // a plain file in place, so later recordings could not make their folder.
    QFile::remove(LocalRecorder::folder());
}

TEST_F(LocalRecorderTest, StopThatCannotFinishTheFileTellsTheUser)
{
    recorder.start(QStringLiteral("Lost"));
    // Set after the start on purpose: the writer reads it at the end of stop, so the recording
    // itself begins normally.
    log->completes = false;
    test::await(recorder.stop());
    EXPECT_FALSE(recorder.recording());
    EXPECT_TRUE(recorder.lastFile().isEmpty()) << "an unfinished file is never offered as saved";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), LocalRecorder::notCompletedText);
}

TEST_F(LocalRecorderTest, WritingFailureStopsTheRecordingAndSaysWhetherTheFileWasSaved)
{
    const QString reason = QStringLiteral("The recording could not be written: No space left on device");
    // The order matters. The first round saves a file, so the empty lastFile in the second round
    // shows that a lost recording also clears the name of the one before it.
    for (const bool completes : { true, false }) {
        messages.clear();
        log->completes = completes;
        recorder.start(QStringLiteral("Failing"));
        failFromAnotherThread(reason);
        EXPECT_TRUE(recorder.recording()) << "the failure is handled on the main thread, not the writer's";
        // Runs the event loop, where the failure is picked up, the writer is stopped and the
        // message is sent after its short wait.
        ASSERT_TRUE(test::spinUntil([&] { return !messages.isEmpty(); }));
        EXPECT_FALSE(recorder.recording());
        EXPECT_FALSE(recorder.startedAt().isValid());
        ASSERT_EQ(messages.size(), 1);
        if (completes) {
            EXPECT_EQ(recorder.lastFile(), log->started.last());
            EXPECT_EQ(messages.first(), reason + QStringLiteral(" What was recorded so far is saved."));
        } else {
            EXPECT_TRUE(recorder.lastFile().isEmpty());
            // The reason is the same in both rounds; only the ending tells the user whether there
            // is a file.
            EXPECT_EQ(messages.first(), reason + LocalRecorder::notSavedSuffix);
        }
    }
}

TEST_F(LocalRecorderTest, FailuresOfStoppedRecordingsAreNotReported)
{
    recorder.start(QStringLiteral("Stopped"));
    // A copy of the callback given for this recording, as a writer's thread might still hold it
    // after the stop.
    auto first = log->onFailure;
    test::await(recorder.stop());
    std::thread([first] { first(QStringLiteral("late")); }).join();
    // The condition is never true, so this simply runs the event loop for 50 ms, giving a wrongly
    // accepted failure time to show up.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(messages.isEmpty());

    // Nor does an earlier recording's failure end the one running now.
    recorder.start(QStringLiteral("Running"));
    // The old callback is called again while a new recording runs. It has to be tied to its own
    // recording, since a check that something is being recorded would let it through.
    std::thread([first] { first(QStringLiteral("late")); }).join();
    test::spinUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(recorder.recording());
    EXPECT_TRUE(messages.isEmpty());
    test::await(recorder.stop());
}

TEST_F(LocalRecorderTest, FailureAfterTheRecorderIsGoneIsDropped)
{
    // A recorder of its own, since the fixture's cannot be destroyed halfway through a test. Both
    // share the log, but the fixture's one is never started here.
    auto owned = std::make_unique<LocalRecorder>(std::make_unique<FakeWriter>(log));
    bool called = false;
    owned->onFailure = [&](const QString&) { called = true; };
    log->owner = owned.get();
    owned->start(QStringLiteral("Gone"));
    auto callback = log->onFailure;
    // Joined before the recorder is destroyed, so the failure has been reported but the main
    // thread has not yet handled it. That handling must not use the recorder once it is gone.
    std::thread([callback] { callback(QStringLiteral("late")); }).join();
    // Cleared first, so that a stop during destruction would not ask a half destroyed recorder for
    // its state.
    log->owner = nullptr;
    owned.reset();
    test::spinUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(called);
}

// The real stage recorder behind it: a short recording of an empty stage gives a playable file.
TEST(LocalRecorderStage, ShortRecordingOfAnEmptyStageIsAPlayableFile)
{
    QDir(LocalRecorder::folder()).removeRecursively();
    // Made without a writer, so it uses the real one; the fixture and its log play no part here.
    LocalRecorder recorder;
    QStringList messages;
    recorder.onFailure = [&](const QString& text) { messages.append(text); };
    recorder.start(QStringLiteral("Stage: check"));
    ASSERT_TRUE(recorder.recording());
    // Long enough to get some frames into the file, with the event loop running meanwhile.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(700));
    test::await(recorder.stop());
    ASSERT_FALSE(recorder.lastFile().isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo(recorder.lastFile()).fileName().startsWith(QStringLiteral("Stage- check ")));
    EXPECT_GT(QFileInfo(recorder.lastFile()).size(), 1000);
    QProcess discover;
    discover.start(QStringLiteral("gst-discoverer-1.0"), { recorder.lastFile() });
    // Also fails when the tool is not installed, as a process that did not start cannot finish.
    ASSERT_TRUE(discover.waitForFinished(30000));
    const QString report = QString::fromUtf8(discover.readAllStandardOutput());
    // The report names the video codec only if the tool could read the file, so this checks the
    // container as well.
    EXPECT_TRUE(report.contains(QStringLiteral("H.264"))) << report.toStdString();
    EXPECT_TRUE(messages.isEmpty());

    // A name the file system refuses (far too long) fails the start and leaves the recorder idle.
    // Sixty characters of eight bytes each pass the cut to sixty characters but not the file system's limit.
    const QString tooLong = QStringLiteral("\U0001F44D\U0001F3FD").repeated(60);
    const QString kept = recorder.lastFile();
    EXPECT_THROW(recorder.start(tooLong), RecordingError);
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(recorder.lastFile(), kept);
}

} // namespace
