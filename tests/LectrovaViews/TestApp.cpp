#include "Lectrova/App/Application.h"
#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/AppModel/AppTimings.h"
#include "Lectrova/Snapshots/ScriptedDevices.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace lectrova;

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// What a focus line calls an item: its object name, else the Qt class it is made from (a QML type's own class name
// is a generated one).
QString focusName(const QQuickItem* item)
{
    if (!item) {
        return QStringLiteral("none");
    }
    if (!item->objectName().isEmpty()) {
        return item->objectName();
    }
    const QMetaObject* type = item->metaObject();
    while (type->superClass() && QByteArray(type->className()).contains("_QML")) {
        type = type->superClass();
    }
    return QString::fromLatin1(type->className());
}

// Tells "drawn <title>" once a window of the program has put a picture on the screen after being shown or uncovered:
// until then the screen shows in its place whatever lay there before (no background is painted for it), and a test
// that read it would find another window's pixels. Tells "focus <item>" whenever the item that takes a window's keys
// changes, so that a test types only once the field it means has them: a sheet gives its field the keys as it
// finishes opening, and keys typed before that go elsewhere.
class WatchedWindows : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QQuickWindow*>(watched);
        if (event->type() == QEvent::Show && window && !m_shown.contains(window)) {
            m_shown.insert(window);
            QObject::connect(window, &QQuickWindow::activeFocusItemChanged, this,
                [window] { say(QStringLiteral("focus ") + focusName(window->activeFocusItem())); });
            QObject::connect(
                window, &QObject::destroyed, this, [this, window] { m_shown.remove(window); },
                Qt::SingleShotConnection);
        }
        if (event->type() == QEvent::Expose && window && !m_waiting.contains(window)) {
            m_waiting.insert(window);
            QObject::connect(
                window, &QQuickWindow::frameSwapped, this,
                [this, window] {
                    m_waiting.remove(window);
                    say(QStringLiteral("drawn ") + window->title());
                },
                Qt::SingleShotConnection);
            QObject::connect(
                window, &QObject::destroyed, this, [this, window] { m_waiting.remove(window); },
                Qt::SingleShotConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSet<QQuickWindow*> m_shown;
    QSet<QQuickWindow*> m_waiting;
};

// Tells on standard output what the end-to-end test cannot see on the screen: the sign-in phase, the listed
// webinars, the pending join, the sheets, the room and whether it has joined, and which item has the keys.
void watch(AppModel& model)
{
    QObject::connect(
        &model, &AppModel::phaseChanged, &model, [&model] { say(QStringLiteral("phase %1").arg(int(model.phase()))); });
    QObject::connect(&model, &AppModel::webinarsChanged, &model, [&model] {
        QStringList titles;
        for (const auto& webinar : model.webinars()) {
            titles.append(webinar.title);
        }
        say(QStringLiteral("webinars ") + titles.join(QLatin1Char('|')));
    });
    QObject::connect(&model, &AppModel::ticketChanged, &model, [&model] {
        say(QStringLiteral("ticket ") + (model.ticket() ? model.ticket()->info.webinar.title : QStringLiteral("none")));
    });
    QObject::connect(&model, &AppModel::roomChanged, &model, [&model] {
        const auto room = model.room();
        say(QStringLiteral("room ") + (room ? room->info().webinar.title : QStringLiteral("none")));
        if (room) {
            // Joined once the room's first full state has come.
            auto told = std::make_shared<bool>(false);
            QObject::connect(room.get(), &RoomModel::stateChanged, room.get(), [room = room.get(), told] {
                if (!*told && room->state().snapshot) {
                    *told = true;
                    say(QStringLiteral("joined ") + room->state().snapshot->title);
                }
            });
        }
    });
    QGuiApplication::instance()->installEventFilter(new WatchedWindows(&model));
    QObject::connect(&model, &AppModel::showJoinChanged, &model,
        [&model] { say(QStringLiteral("join sheet %1").arg(model.showJoin() ? 1 : 0)); });
    QObject::connect(&model, &AppModel::showScheduleChanged, &model,
        [&model] { say(QStringLiteral("schedule sheet %1").arg(model.showSchedule() ? 1 : 0)); });
    QObject::connect(&model, &AppModel::joinErrorChanged, &model,
        [&model] { say(QStringLiteral("join error ") + model.joinError().value_or(QString())); });
    QObject::connect(&model, &AppModel::noticeChanged, &model,
        [&model] { say(QStringLiteral("notice ") + model.notice().value_or(QString())); });
}

} // namespace

// The program as the end-to-end test runs it: pointed at the local stand-in service with "--service <origin>",
// keeping its session in the keyring item "--keyring-service <name>" (both taken out of the arguments before the
// program sees them), with a short splash, telling its model's state and its windows' drawing on standard output,
// and with the scripted camera and microphone in place of the machine's on the pre-join screen. Everything else is
// the program itself.
int main(int argc, char** argv)
{
    TestHooks hooks;
    hooks.watch = watch;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--service") == 0 && i + 1 < argc) {
            const QUrl origin(QString::fromLocal8Bit(argv[++i]));
            hooks.config = ServerConfig { origin, origin };
            continue;
        }
        if (std::strcmp(argv[i], "--keyring-service") == 0 && i + 1 < argc) {
            hooks.keyringService = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        rest.push_back(argv[i]);
    }
    AppTimings::current().splashMinimum = std::chrono::milliseconds(100);
    DeviceModel::setDefaultServices([] { return ScriptedDevices::services(Preferences()); });
    int count = int(rest.size());
    rest.push_back(nullptr);
    return runApplication(count, rest.data(), hooks);
}
