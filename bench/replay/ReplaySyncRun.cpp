// Two replay players on one machine, the second started 3 s after the first, following the stand-in service's
// replayed webinar: how far apart they stand, how far each is from the service's position, and how often a playing
// one stalls (its position not advancing for more than 100 ms). Run inside scripts/with-desktop:
//   lectrova-replay-sync-run [seconds, default 120]
#include "Lectrova/AppModel/NoStore.h"
#include "Lectrova/RoomModel/ReprisaPlayer.h"
#include "LectrovaCore/Api/APIClient.h"
#include "LectrovaCore/Records/JoinInfo.h"
#include "LectrovaMedia/Replay/StreamPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace lectrova;

namespace {

const QString replayId = QStringLiteral("w-replay");

QString startStandIn(QProcess& process)
{
    process.setProgram(QStringLiteral(LECTROVA_DEVSERVER_PATH));
    process.setArguments({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--test-control") });
    process.start();
    static const QRegularExpression ready(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
    QByteArray seen;
    QElapsedTimer timer;
    timer.start();
    while (process.waitForStarted(5000) && timer.elapsed() < 30000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        seen += process.readAllStandardOutput();
        if (const auto match = ready.match(QString::fromUtf8(seen)); match.hasMatch()) {
            return match.captured(1);
        }
    }
    return {};
}

QJsonObject control(const QString& base, const QString& path, const QJsonObject& body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(base + QStringLiteral("/_test/") + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One player's stalls: its position standing still (or unreadable: seeking, waiting for data or holding a picture
// until the shared position catches up) for more than 100 ms while it is told to play.
struct StallCount {
    double last = std::nan("");
    qint64 since = 0;
    bool inStall = false;
    int stalls = 0;
    qint64 longestMs = 0;

    void sample(double position, bool playing, qint64 nowMs)
    {
        if (!playing) {
            since = nowMs;
            inStall = false;
            return;
        }
        if (std::isfinite(position) && (!std::isfinite(last) || std::abs(position - last) > 1e-6)) {
            last = position;
            since = nowMs;
            inStall = false;
            return;
        }
        longestMs = std::max(longestMs, nowMs - since);
        if (!inStall && nowMs - since > 100) {
            inStall = true;
            ++stalls;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : 120;
    QProcess process;
    const QString base = startStandIn(process);
    if (base.isEmpty()) {
        std::fprintf(stderr, "the stand-in service did not start\n");
        return 1;
    }
    const QJsonObject start = control(base, QStringLiteral("rest/replay"),
        { { QStringLiteral("webinarId"), replayId }, { QStringLiteral("status"), QStringLiteral("playing") },
            { QStringLiteral("offsetSeconds"), 30 } });
    QElapsedTimer clock;
    clock.start();
    const double startOffset = start.value(QStringLiteral("offsetSeconds")).toDouble(30);

    APIClient client(ServerConfig { QUrl(base), QUrl(base) }, std::make_shared<NoStore>());
    JoinInfo info;
    info.webinar.id = replayId;
    info.webinar.type = QStringLiteral("simulive");
    info.roomToken = QStringLiteral("rt-attendee-replay");
    info.roomsUrl = base;
    auto first = std::make_unique<ReprisaPlayer>(client, info, StreamPlayer::create());
    first->start();
    spin(3000);
    auto second = std::make_unique<ReprisaPlayer>(client, info, StreamPlayer::create());
    second->start();
    // Both get going before the measuring starts.
    for (int i = 0; i < 200
         && !(second->phaseName() == QLatin1String("playing") && std::isfinite(second->media().report().position));
         ++i) {
        spin(50);
    }

    double apart = 0;
    double fromRoom = 0;
    int samples = 0;
    StallCount stallsFirst;
    StallCount stallsSecond;
    QElapsedTimer run;
    run.start();
    qint64 lastReport = -1;
    while (run.elapsed() < seconds * 1000LL) {
        spin(20);
        const double target = startOffset + clock.elapsed() / 1000.0;
        const ReprisaMedia a = first->media().report();
        const ReprisaMedia b = second->media().report();
        stallsFirst.sample(a.position, !a.paused, run.elapsed());
        stallsSecond.sample(b.position, !b.paused, run.elapsed());
        if (run.elapsed() / 5000 != lastReport) {
            lastReport = run.elapsed() / 5000;
            std::printf("%5.1f s: first %+.3f s, second %+.3f s from the service's position\n", run.elapsed() / 1000.0,
                a.position - target, b.position - target);
        }
        if (std::isfinite(a.position) && std::isfinite(b.position)) {
            apart = std::max(apart, std::abs(a.position - b.position));
            fromRoom = std::max({ fromRoom, std::abs(a.position - target), std::abs(b.position - target) });
            ++samples;
        }
    }
    std::printf("replay sync over %d s (%d samples): players at most %.3f s apart, at most %.3f s from the service's "
                "position; stalls over 100 ms: %d and %d (longest %lld and %lld ms)\n",
        seconds, samples, apart, fromRoom, stallsFirst.stalls, stallsSecond.stalls,
        static_cast<long long>(stallsFirst.longestMs), static_cast<long long>(stallsSecond.longestMs));
    first->stop();
    second->stop();
    process.terminate();
    process.waitForFinished(3000);
    return 0;
}
