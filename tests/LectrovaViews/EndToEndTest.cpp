#include "Lectrova/Presenters/Room/RoomFacts.h"
#include "Lectrova/Presenters/Room/RoomViewState.h"
#include "Lectrova/Presenters/Room/Stage.h"
#include "Lectrova/Presenters/Room/StageLayout.h"
#include "LectrovaCore/Room/RoomClock.h"
#include "LectrovaCore/Room/RoomSocket.h"
#include "LectrovaCore/Room/RoomState.h"
#include "LectrovaCore/RoomSocketTestSupport.h"
#include "common/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace lectrova;
using namespace lectrova::test;

namespace {

// Runs xdotool against the test display; its standard output, trimmed.
QString xdo(const QStringList& arguments, int timeoutMs = 15000)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The program under test, pointed at the stand-in service, on the real display with its own runtime folder (so
// its single-instance socket is its own) and its own keyring item (so its session is its own: every stand-in of
// the desktop's tests is on 127.0.0.1, which the program would give one item).
class Program {
public:
    Program(const QUrl& service, const QString& runtime, const QString& keyring, const QStringList& links = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The sound server stays the desktop's, whose socket lies in the desktop's runtime folder.
        const QString desktopRuntime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!environment.contains(QStringLiteral("PULSE_SERVER")) && !desktopRuntime.isEmpty()) {
            environment.insert(
                QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + desktopRuntime + "/pulse/native");
        }
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("LECTROVA_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        // What the program writes on its standard error is passed on as it comes, and read for script errors.
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process, [this] { takeErrors(); });
        m_process.start(QStringLiteral(LECTROVA_TEST_PROGRAM),
            QStringList { QStringLiteral("--service"), service.toString(QUrl::RemoveUserInfo),
                QStringLiteral("--keyring-service"), keyring }
                + links);
    }
    ~Program()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
        takeErrors();
        // A QML TypeError or ReferenceError is a broken control somewhere, whatever the run checked.
        static const QRegularExpression scriptError(QStringLiteral("\\b(TypeError|ReferenceError)\\b"));
        QStringList found;
        for (const QString& line : m_errors.split(QLatin1Char('\n'))) {
            if (scriptError.match(line).hasMatch()) {
                found.append(line);
            }
        }
        EXPECT_TRUE(found.isEmpty()) << "script errors on the program's standard error:\n"
                                     << found.join(QLatin1Char('\n')).toStdString();
    }

    // Waits for the next line that starts with `prefix`; what follows it, or nothing in time.
    std::optional<QString> next(const QString& prefix, int timeoutMs = 40000)
    {
        QElapsedTimer clock;
        clock.start();
        while (true) {
            readLines();
            while (!m_unread.isEmpty()) {
                const QString line = m_unread.takeFirst();
                m_seen.append(line);
                if (line.startsWith(prefix)) {
                    return line.mid(prefix.size());
                }
            }
            if (m_process.state() == QProcess::NotRunning) {
                // Said once, so that a failure shows how the program ended.
                if (!m_ended) {
                    m_ended = true;
                    m_seen.append(m_process.exitStatus() == QProcess::CrashExit
                            ? QStringLiteral("(crashed)")
                            : QStringLiteral("(exited with %1)").arg(m_process.exitCode()));
                }
                return std::nullopt;
            }
            if (clock.elapsed() >= timeoutMs) {
                return std::nullopt;
            }
            m_process.waitForReadyRead(50);
            QCoreApplication::processEvents();
        }
    }
    // Whether the program has said the line `line` so far, read by next() or not; the lines next() reads stay.
    [[nodiscard]] bool said(const QString& line)
    {
        readLines();
        return m_seen.contains(line) || m_unread.contains(line);
    }
    // What the last line the program has said with the prefix goes on with, read by next() or not; none before it
    // said one.
    [[nodiscard]] std::optional<QString> last(const QString& prefix)
    {
        readLines();
        for (const QStringList* lines : { &m_unread, &m_seen }) {
            for (auto line = lines->crbegin(); line != lines->crend(); ++line) {
                if (line->startsWith(prefix)) {
                    return line->mid(prefix.size());
                }
            }
        }
        return std::nullopt;
    }
    // Waits until the item that takes the program's keys is the one named, as its "focus" lines tell.
    [[nodiscard]] bool focusOn(const QString& item, std::chrono::milliseconds limit = std::chrono::seconds(15))
    {
        return spinUntil([&] { return last(QStringLiteral("focus ")) == item; }, limit);
    }
    [[nodiscard]] QString seen() const { return (m_seen + m_unread).join(QLatin1Char('\n')); }
    QProcess& process() { return m_process; }

private:
    void takeErrors()
    {
        const QByteArray said = m_process.readAllStandardError();
        if (!said.isEmpty()) {
            std::cerr << said.constData() << std::flush;
            m_errors += QString::fromUtf8(said);
        }
    }
    void readLines()
    {
        while (m_process.canReadLine()) {
            m_unread.append(QString::fromUtf8(m_process.readLine()).trimmed());
        }
    }

    QProcess m_process;
    QStringList m_seen; // read by next()
    QStringList m_unread;
    QString m_errors;
    bool m_ended = false;
};

// The visible window whose title is exactly `title`; empty when there is none in time.
QString windowNamed(const QString& title, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QString found = xdo({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$') });
        if (!found.isEmpty()) {
            return found.split(QLatin1Char('\n')).first();
        }
        spinUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    return {};
}

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

Connection connectToDisplay()
{
    Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0) {
        return Connection(nullptr, &xcb_disconnect);
    }
    return connection;
}

// Where the window's own area (without the window manager's frame) is on the screen. Asked of the X server itself:
// xdotool's "getwindowgeometry" counts the frame's title bar twice under a reparenting window manager, so its area
// reaches past the window's foot into whatever lies below it.
QRect windowGeometry(const QString& window)
{
    const Connection connection = connectToDisplay();
    bool isNumber = false;
    const auto id = static_cast<xcb_window_t>(window.toULong(&isNumber));
    if (!connection || !isNumber) {
        return {};
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> size(
        xcb_get_geometry_reply(connection.get(), xcb_get_geometry(connection.get(), id), nullptr), &std::free);
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
        xcb_translate_coordinates_reply(
            connection.get(), xcb_translate_coordinates(connection.get(), id, screen->root, 0, 0), nullptr),
        &std::free);
    if (!size || !place) {
        return {};
    }
    return { place->dst_x, place->dst_y, size->width, size->height };
}

// Whether `window` is the window manager's topmost window, so that no other window lies over any part of it.
bool onTop(const QString& window)
{
    const Connection connection = connectToDisplay();
    bool isNumber = false;
    const auto id = static_cast<xcb_window_t>(window.toULong(&isNumber));
    if (!connection || !isNumber) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    static const char name[] = "_NET_CLIENT_LIST_STACKING";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection.get(), xcb_intern_atom(connection.get(), 1, sizeof(name) - 1, name), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return false;
    }
    // Bottom first, top last.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> stacking(
        xcb_get_property_reply(connection.get(),
            xcb_get_property(connection.get(), 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr),
        &std::free);
    if (!stacking || stacking->format != 32) {
        return false;
    }
    const int count = xcb_get_property_value_length(stacking.get()) / 4;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(stacking.get()));
    return count > 0 && windows[count - 1] == id;
}

// What the display shows in `area`, read back from the X server as the user would see it.
QImage grabScreen(const QRect& area)
{
    const Connection connection = connectToDisplay();
    if (!connection) {
        return {};
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const xcb_get_image_cookie_t cookie = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
        int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0U);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection.get(), cookie, nullptr), &std::free);
    if (!reply || reply->depth != 24) {
        return {};
    }
    // A depth-24 picture comes four bytes a pixel, blue first: Qt's RGB32 on this little-endian machine.
    const QImage wrapped(xcb_get_image_data(reply.get()), area.width(), area.height(), QImage::Format_RGB32);
    return wrapped.copy();
}

bool near(const QColor& seen, const QColor& wanted, int tolerance = 40)
{
    return std::abs(seen.red() - wanted.red()) <= tolerance && std::abs(seen.green() - wanted.green()) <= tolerance
        && std::abs(seen.blue() - wanted.blue()) <= tolerance;
}

// How many pixels of `image` are near `wanted`, and their middle.
std::pair<int, QPoint> colourArea(const QImage& image, const QColor& wanted)
{
    int count = 0;
    qint64 sumX = 0;
    qint64 sumY = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixelColor(x, y), wanted, 12)) {
                ++count;
                sumX += x;
                sumY += y;
            }
        }
    }
    return { count, count ? QPoint(int(sumX / count), int(sumY / count)) : QPoint() };
}

// The middle of the widest run of pixels near `wanted` in the band of rows where such runs are widest: a button of
// that colour, whatever smaller specks of it lie elsewhere. Nothing when no pixel is near it.
std::optional<QPoint> widestBlock(const QImage& image, const QColor& wanted)
{
    // The widest run of each row, as its first column and its width.
    std::vector<std::pair<int, int>> runs(size_t(image.height()), { 0, 0 });
    for (int y = 0; y < image.height(); ++y) {
        int start = 0;
        for (int x = 0; x <= image.width(); ++x) {
            if (x < image.width() && near(image.pixelColor(x, y), wanted, 12)) {
                continue;
            }
            if (x - start > runs[size_t(y)].second) {
                runs[size_t(y)] = { start, x - start };
            }
            start = x + 1;
        }
    }
    const auto widest
        = std::max_element(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (widest == runs.end() || widest->second == 0) {
        return std::nullopt;
    }
    // The rows around it whose runs are about as wide: the block's height.
    const auto wideEnough = [&](size_t row) { return runs[row].second * 10 >= widest->second * 9; };
    size_t top = size_t(widest - runs.begin());
    size_t bottom = top;
    while (top > 0 && wideEnough(top - 1)) {
        --top;
    }
    while (bottom + 1 < runs.size() && wideEnough(bottom + 1)) {
        ++bottom;
    }
    const size_t middle = (top + bottom) / 2;
    return QPoint(runs[middle].first + runs[middle].second / 2, int(middle));
}

// The keys (key codes) and pointer buttons held down on the display; empty when none is.
QString heldDown()
{
    const Connection connection = connectToDisplay();
    if (!connection) {
        return QStringLiteral("(no display)");
    }
    QStringList held;
    const std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keys(
        xcb_query_keymap_reply(connection.get(), xcb_query_keymap(connection.get()), nullptr), &std::free);
    for (int code = 0; keys && code < 256; ++code) {
        if ((keys->keys[code / 8] & (1U << (code % 8))) != 0) {
            held.append(QStringLiteral("key %1").arg(code));
        }
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(connection.get(), xcb_query_pointer(connection.get(), screen->root), nullptr),
        &std::free);
    const uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    if (pointer && (pointer->mask & buttons) != 0) {
        held.append(QStringLiteral("buttons 0x%1").arg(pointer->mask & buttons, 0, 16));
    }
    return held.join(QStringLiteral(", "));
}

bool windowGone(const QString& title)
{
    return spinUntil(
        [&] {
            return xdo({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$') })
                .isEmpty();
        },
        std::chrono::seconds(10));
}

// The part of the display the window `window` covers, as the user sees it; empty when it cannot be read.
QImage grabWindow(const QString& window)
{
    return grabScreen(windowGeometry(window));
}

// The stage's tiles, by the straight part of their top and bottom edges: every tile is framed by a faint light
// line (white at 14 % over the tile), whatever it shows. Each is the row and the columns of one run of that line
// at least 40 points long, between the top bar and the control bar.
QList<QRect> tileEdges(const QImage& image)
{
    const QColor frame(60, 60, 60);
    QList<QRect> edges;
    for (int y = 48; y < image.height() - 90; ++y) {
        int start = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool onFrame = x < image.width() && near(image.pixelColor(x, y), frame, 3);
            if (onFrame && start < 0) {
                start = x;
            } else if (!onFrame && start >= 0) {
                if (x - start >= 40) {
                    edges.append(QRect(start, y, x - start, 1));
                }
                start = -1;
            }
        }
    }
    return edges;
}

std::string describe(const QList<QRect>& rects)
{
    QStringList parts;
    for (const QRect& r : rects) {
        parts.append(QStringLiteral("%1@%2,%3").arg(r.width()).arg(r.x()).arg(r.y()));
    }
    return parts.isEmpty() ? std::string("none") : parts.join(QStringLiteral(" ")).toStdString();
}

// Where the top bar's layout menu is: the first thing to the right of the bar's widest empty (black) stretch, which
// lies between the status pills and the controls at the right; a point on its label, in window coordinates.
std::optional<QPoint> layoutMenuAt(const QImage& image)
{
    const auto empty = [&](int x) {
        for (int y = 12; y < 36; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 24 || c.green() > 24 || c.blue() > 24) {
                return false;
            }
        }
        return true;
    };
    int bestStart = 0;
    int bestWidth = 0;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const bool isEmpty = x < image.width() && empty(x);
        if (isEmpty && start < 0) {
            start = x;
        } else if (!isEmpty && start >= 0) {
            if (x - start > bestWidth) {
                bestWidth = x - start;
                bestStart = start;
            }
            start = -1;
        }
    }
    if (bestWidth < 40 || bestStart + bestWidth >= image.width()) {
        return std::nullopt;
    }
    return QPoint(bestStart + bestWidth + 20, 24);
}

// The open pull-down menu of the top bar (a white card below the bar), in window coordinates: the rows where a white
// run at least 150 points long starts at the card's left edge (its entries' texts, white text elsewhere and a tooltip
// over it make shorter runs or runs that start elsewhere).
std::optional<QRect> openMenu(const QImage& image)
{
    const auto white = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() >= 250 && c.green() >= 250 && c.blue() >= 250;
    };
    // The longest white run of a row, as its first column and its width.
    const auto longestRun = [&](int y) {
        std::pair<int, int> best { 0, 0 };
        int start = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool isWhite = x < image.width() && white(x, y);
            if (isWhite && start < 0) {
                start = x;
            } else if (!isWhite && start >= 0) {
                if (x - start > best.second) {
                    best = { start, x - start };
                }
                start = -1;
            }
        }
        return best;
    };
    // The rows of such runs and where they start; the card's left edge is where most of them start.
    QList<std::pair<int, int>> rows;
    QHash<int, int> starts;
    for (int y = 44; y < image.height() / 2; ++y) {
        const auto [start, width] = longestRun(y);
        if (width >= 150) {
            rows.append({ y, start });
            ++starts[start];
        }
    }
    int left = -1;
    for (auto it = starts.cbegin(); it != starts.cend(); ++it) {
        if (left < 0 || it.value() > starts.value(left)) {
            left = it.key();
        }
    }
    std::optional<QRect> card;
    for (const auto& [y, start] : rows) {
        if (start != left) {
            continue;
        }
        if (!card) {
            card = QRect(left, y, 150, 1);
        } else if (y - card->bottom() <= 40) {
            card->setBottom(y);
        }
    }
    if (!card || card->height() < 40) {
        return std::nullopt;
    }
    return card;
}

// The rightmost run of `wanted` along the row `y`: the top bar's last control of that colour.
std::optional<QRect> lastRunInRow(const QImage& image, int y, const QColor& wanted)
{
    for (int x = image.width() - 1; x >= 0; --x) {
        if (near(image.pixelColor(x, y), wanted, 12)) {
            int left = x;
            while (left > 0 && near(image.pixelColor(left - 1, y), wanted, 12)) {
                --left;
            }
            return QRect(left, y, x - left + 1, 1);
        }
    }
    return std::nullopt;
}

void clickAt(const QPoint& point)
{
    xdo({ QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()) });
    xdo({ QStringLiteral("click"), QStringLiteral("1") });
}

// A menu entry is pointed at, and highlighted, before it is clicked, as a hand does.
void chooseAt(const QPoint& point)
{
    xdo({ QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()) });
    spinUntil([] { return false; }, std::chrono::milliseconds(200));
    xdo({ QStringLiteral("click"), QStringLiteral("1") });
}

// The widest block of `wanted` in the window, in the window's coordinates, once more than `least` pixels of it show.
std::optional<QPoint> waitForBlock(
    const QString& window, const QColor& wanted, int least, std::chrono::seconds wait = std::chrono::seconds(20))
{
    std::optional<QPoint> found;
    spinUntil(
        [&] {
            const QImage shown = grabWindow(window);
            found = colourArea(shown, wanted).first > least ? widestBlock(shown, wanted) : std::nullopt;
            return found.has_value();
        },
        wait);
    return found;
}

const QString liveTitle = QStringLiteral("Quarterly Product Update");

// Brings `window`, titled `title`, to the front and waits until it is on top and the program has drawn it there.
// Until then the screen shows in its place whatever lay there before (another window's blue button, say).
bool shownOnTop(Program& app, const QString& window, const QString& title)
{
    return spinUntil(
        [&] {
            if (!onTop(window)) {
                xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), window });
                return false;
            }
            return app.said(QStringLiteral("drawn ") + title);
        },
        std::chrono::seconds(30));
}

// The live webinar's room window, found by its title, brought to the front and drawn there; empty when it did not
// appear.
QString roomWindowInFront(Program& app)
{
    const QString room = windowNamed(liveTitle);
    if (!room.isEmpty() && !shownOnTop(app, room, liveTitle)) {
        return {};
    }
    return room;
}

// Signs in as the seeded host at the main window's sign-in page (its e-mail field has the focus).
void signInAsHost(const QString& main)
{
    xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), main });
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
        QStringLiteral("host@lectrova.test") });
    xdo({ QStringLiteral("key"), QStringLiteral("Tab") });
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("host-password") });
    xdo({ QStringLiteral("key"), QStringLiteral("Return") });
}

// The seeded panelist of the live webinar, as the room server knows it.
JoinInfo livePanelistJoin()
{
    JoinInfo join;
    join.webinar.id = QStringLiteral("w-live");
    join.webinar.type = QStringLiteral("live");
    join.webinar.title = QStringLiteral("Quarterly Product Update");
    join.participant = { QStringLiteral("p-panelist-1"), QStringLiteral("Neha Singh"), ParticipantRole::panelist };
    return join;
}

// Keys typed at the display once the window is the active one.
void pressIn(const QString& window, const QString& keys)
{
    xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), window });
    xdo({ QStringLiteral("key"), keys });
}

// The frames of the given type that the room server had from the participant, oldest first.
QList<QJsonObject> framesFrom(DevServer& server, const QString& participantId, const QString& type)
{
    QList<QJsonObject> found;
    const QJsonArray frames
        = server.control(QStringLiteral("rooms/frames"), { { QStringLiteral("webinarId"), QStringLiteral("w-live") } })
              .value(QStringLiteral("frames"))
              .toArray();
    for (const QJsonValue& entry : frames) {
        const QJsonObject seen = entry.toObject();
        const QJsonObject frame = seen.value(QStringLiteral("frame")).toObject();
        if (seen.value(QStringLiteral("participantId")).toString() == participantId
            && frame.value(QStringLiteral("type")).toString() == type) {
            found.append(frame);
        }
    }
    return found;
}

// The live webinar's room window, found by its title and brought to the front, for a program that does not say when
// its windows are drawn (the one the run command starts); empty when it did not appear.
QString roomWindowInFront()
{
    const QString room = windowNamed(liveTitle);
    if (!room.isEmpty()) {
        xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), room });
    }
    return room;
}

// "Join Webinar", the widest action-blue block of the pre-join screen in the room window, clicked with the pointer
// once it is enabled, and clicked again while the click shows no effect (the button neither busy nor gone, no room
// entered). False when it never showed or never took a click.
bool clickJoinWebinar(Program& app, const QString& room)
{
    const QColor action(73, 101, 229);
    const int least = 3000;
    if (!shownOnTop(app, room, liveTitle)) {
        return false;
    }
    const auto entered = [&] { return app.said(QStringLiteral("room ") + liveTitle); };
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<QPoint> joinAt = waitForBlock(room, action, least);
        if (!joinAt) {
            return entered();
        }
        clickAt(windowGeometry(room).topLeft() + *joinAt);
        if (spinUntil([&] { return entered() || colourArea(grabWindow(room), action).first <= least; },
                std::chrono::seconds(10))) {
            return true;
        }
    }
    return false;
}

// A second participant of the room on the test's side: the room link and the room state the program keeps, over the
// same socket client and reducer, without media. Its facts are what its room window would be drawn from.
class RoomPeer {
public:
    RoomPeer(const QUrl& origin, const QString& token, JoinInfo info)
        : m_info(std::move(info))
        , m_socket(*roomSocketURL(origin.toString(), m_info.webinar.id), token, std::nullopt, quickTimings())
    {
        m_socket.onMessage = [this](const QByteArray& frame) { m_state.apply(frame, RoomClock::system()); };
        m_socket.onOpen = [this] { m_closure.reset(); };
        m_socket.onClose = [this](RoomClosure closure) { m_closure = closure; };
        m_socket.connect();
    }
    ~RoomPeer()
    {
        if (!m_closure) {
            m_socket.leave();
        }
    }

    [[nodiscard]] RoomFacts facts() const
    {
        RoomFacts facts;
        facts.state = m_state;
        facts.info = m_info;
        facts.closure = m_closure;
        return facts;
    }
    [[nodiscard]] bool joined() const { return m_state.snapshot.has_value(); }
    void send(const QJsonObject& command) { m_socket.send(command); }

private:
    JoinInfo m_info;
    RoomState m_state;
    std::optional<RoomClosure> m_closure;
    RoomSocket m_socket;
};

// The stand-in service, a runtime folder of the runs' own (so their single-instance socket is theirs) and a keyring
// item of theirs, on a display with a window manager.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "needs a display with a window manager and xdotool (run under scripts/with-desktop)";
        }
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(heldDown(), QString()) << "held on the display before this run";
    }
    void TearDown() override
    {
        // The display is shared by the runs one after another: a run lets go of every key and button it pressed.
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            EXPECT_EQ(heldDown(), QString()) << "left held on the display";
        }
    }

    DevServer server;
    QTemporaryDir runtime;
    const QString keyring
        = QStringLiteral("app.lectrova.tests.end-to-end.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
};

} // namespace

// The whole program under Xvfb with a window manager, driven with real key events: sign in, see the seeded
// webinars, paste a join link into the join sheet, reach the pre-join screen in the room window, close it with the
// window manager, and have a second start of the program hand a "lectrova:" link to the first.
TEST_F(EndToEnd, SignInJoinByLinkAndHandALinkToTheRunningProgram)
{
    Program app(server.baseUrl(), runtime.path(), keyring);
    ASSERT_TRUE(app.next(QStringLiteral("first-frame"))) << app.seen().toStdString();
    ASSERT_TRUE(app.next(QStringLiteral("phase 1"))) << app.seen().toStdString();
    const QString main = windowNamed(QStringLiteral("Lectrova"));
    ASSERT_FALSE(main.isEmpty());
    xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), main });

    // The e-mail field has the focus; Tab goes on to the password, Return signs in.
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
        QStringLiteral("host@lectrova.test") });
    xdo({ QStringLiteral("key"), QStringLiteral("Tab") });
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("host-password") });
    xdo({ QStringLiteral("key"), QStringLiteral("Return") });
    ASSERT_TRUE(app.next(QStringLiteral("phase 2"))) << app.seen().toStdString();
    const auto listed = app.next(QStringLiteral("webinars "));
    ASSERT_TRUE(listed) << app.seen().toStdString();
    EXPECT_TRUE(listed->contains(QStringLiteral("Quarterly Product Update"))) << listed->toStdString();
    EXPECT_TRUE(listed->contains(QStringLiteral("Product Tour"))) << listed->toStdString();

    // Ctrl+J opens the join sheet with the focus in its field; Return resolves the pasted link.
    xdo({ QStringLiteral("key"), QStringLiteral("ctrl+j") });
    ASSERT_TRUE(app.next(QStringLiteral("join sheet 1"))) << app.seen().toStdString();
    ASSERT_TRUE(app.focusOn(QStringLiteral("joinText"))) << app.seen().toStdString();
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
        QStringLiteral("lectrova:join/jt-attendee-live") });
    xdo({ QStringLiteral("key"), QStringLiteral("Return") });
    const auto ticket = app.next(QStringLiteral("ticket "));
    ASSERT_TRUE(ticket) << app.seen().toStdString();
    EXPECT_EQ(*ticket, QStringLiteral("Quarterly Product Update"));
    const QString room = windowNamed(*ticket);
    ASSERT_FALSE(room.isEmpty()) << "no room window";

    // The window manager's close on the pre-join screen drops the pending join and lets the window go.
    // Alt+F4 goes to whichever window is active: on a loaded machine the new window may not have the focus yet, and
    // the main window would be closed instead.
    ASSERT_TRUE(spinUntil(
        [&] {
            xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), room });
            return xdo({ QStringLiteral("getactivewindow") }) == room;
        },
        std::chrono::seconds(10)))
        << "the room window never became active";
    // Typed at the display, not sent to the window ("key --window"): the window manager closes the window as the
    // keys go down, and xdotool, finding the window gone, would quit before letting them up; Alt and F4 would stay
    // held for every later run on the display, turning its typing into shortcuts and its clicks into window moves.
    xdo({ QStringLiteral("key"), QStringLiteral("alt+F4") });
    EXPECT_EQ(app.next(QStringLiteral("ticket ")), QStringLiteral("none")) << app.seen().toStdString();
    EXPECT_TRUE(windowGone(*ticket));

    // A second start with a link hands it to the running program and ends.
    {
        Program second(server.baseUrl(), runtime.path(), keyring, { QStringLiteral("lectrova:join/jt-attendee-live") });
        ASSERT_TRUE(second.process().waitForFinished(40000));
        EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.process().exitCode(), 0);
        EXPECT_FALSE(second.seen().contains(QStringLiteral("first-frame")));
    }
    EXPECT_EQ(app.next(QStringLiteral("ticket ")), QStringLiteral("Quarterly Product Update"))
        << app.seen().toStdString();
    EXPECT_FALSE(windowNamed(QStringLiteral("Quarterly Product Update")).isEmpty());
}

// A panelist's link given at start reaches the pre-join screen with the scripted camera in its preview (its green
// and red quarters, mirrored: the camera's green right quarter on the left), and "Join Webinar" clicked with the
// pointer enters the room.
TEST_F(EndToEnd, APanelistSeesTheCameraAndJoins)
{
    Program app(server.baseUrl(), runtime.path(), keyring, { QStringLiteral("lectrova:join/jt-panelist-live") });
    ASSERT_EQ(app.next(QStringLiteral("ticket ")), QStringLiteral("Quarterly Product Update"))
        << app.seen().toStdString();
    const QString room = windowNamed(QStringLiteral("Quarterly Product Update"));
    ASSERT_FALSE(room.isEmpty());
    xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), room });
    const QRect area = windowGeometry(room);
    ASSERT_FALSE(area.isEmpty());
    const QColor green(30, 200, 30);
    const QColor red(220, 30, 30);
    QImage shown;
    const bool cameraShown = spinUntil(
        [&] {
            shown = grabScreen(area);
            const auto [greens, greenAt] = colourArea(shown, green);
            const auto [reds, redAt] = colourArea(shown, red);
            return greens > 5000 && reds > 5000 && greenAt.x() < redAt.x();
        },
        std::chrono::seconds(20));
    ASSERT_TRUE(cameraShown) << "the preview shows no camera picture";

    // "Join Webinar" enters the room.
    ASSERT_TRUE(clickJoinWebinar(app, room)) << "no enabled Join Webinar button";
    EXPECT_EQ(app.next(QStringLiteral("room ")), QStringLiteral("Quarterly Product Update"))
        << app.seen().toStdString();
    EXPECT_TRUE(app.next(QStringLiteral("joined "))) << app.seen().toStdString();
}

// A participant joins the live webinar by link while the demo panelist is on air there: once the stage is broadcast,
// the room window's stage shows the panelist's test pattern (one flat grey whose level moves with every frame) in a
// tile.
TEST_F(EndToEnd, APanelistsLivePictureShowsInATile)
{
    QProcess panelist;
    panelist.setProcessChannelMode(QProcess::MergedChannels);
    panelist.start(QStringLiteral(LECTROVA_DEMO_PANELIST_PATH),
        { QStringLiteral("--origin"), server.baseUrl().toString(QUrl::RemoveUserInfo) });
    ASSERT_TRUE(panelist.waitForStarted(10000));
    const auto stopPanelist = qScopeGuard([&panelist] {
        panelist.terminate();
        if (!panelist.waitForFinished(5000)) {
            panelist.kill();
            panelist.waitForFinished();
        }
    });
    QByteArray said;
    ASSERT_TRUE(spinUntil(
        [&] {
            said += panelist.readAll();
            return said.contains("on air");
        },
        std::chrono::seconds(60)))
        << said.toStdString();

    Program app(server.baseUrl(), runtime.path(), keyring, { QStringLiteral("lectrova:join/jt-attendee-live") });
    ASSERT_EQ(app.next(QStringLiteral("ticket ")), QStringLiteral("Quarterly Product Update"))
        << app.seen().toStdString();
    const QString room = roomWindowInFront(app);
    ASSERT_FALSE(room.isEmpty());
    const QRect area = windowGeometry(room);
    ASSERT_FALSE(area.isEmpty());
    ASSERT_TRUE(clickJoinWebinar(app, room)) << "no enabled Join Webinar button";
    ASSERT_TRUE(app.next(QStringLiteral("joined "))) << app.seen().toStdString();
    // The broadcast goes on, as a host's click would put it.
    server.control(QStringLiteral("rooms/send"),
        { { QStringLiteral("webinarId"), QStringLiteral("w-live") },
            { QStringLiteral("text"), QStringLiteral(R"({"type":"broadcast:changed","enabled":true})") } });

    // The stage holds the panelist's tile: a large flat grey area whose level changes from one look to the next.
    const auto flatGrey = [](const QImage& image) {
        QHash<int, int> levels;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4) {
                const QColor c = image.pixelColor(x, y);
                // The tile's own backdrop (28) and the stage (10) are not the picture.
                if (c.red() == c.green() && c.green() == c.blue() && c.red() > 40 && c.red() < 250) {
                    ++levels[c.red()];
                }
            }
        }
        int best = -1;
        int most = 0;
        for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                best = it.key();
            }
        }
        return std::pair { best, most };
    };
    QList<int> seenLevels;
    const bool moving = spinUntil(
        [&] {
            const auto [level, samples] = flatGrey(grabScreen(area));
            // The panelist's tile covers thousands of the samples taken.
            if (samples > 2000 && !seenLevels.contains(level)) {
                seenLevels.append(level);
            }
            return seenLevels.size() >= 3;
        },
        std::chrono::seconds(40));
    if (!moving) {
        grabScreen(area).save(QDir::temp().filePath(QStringLiteral("lectrova-room-e2e.png")));
        app.next(QStringLiteral("\x01"), 500); // what the program said meanwhile, for the failure's text
    }
    EXPECT_TRUE(moving) << "the stage shows no moving picture; levels seen: " << seenLevels.size() << "\n"
                        << app.seen().toStdString() << "\n"
                        << said.toStdString();
}

// A panelist in the room presses Alt+A at the display: the microphone goes off (or on) and the room's roster, which
// every other participant is sent, says so; a second Alt+A turns it back.
TEST_F(EndToEnd, APanelistsAltAMutesAndUnmutesForTheRoom)
{
    const QString panelistId = QStringLiteral("p-panelist-1");
    const QJsonObject inLive { { QStringLiteral("webinarId"), QStringLiteral("w-live") } };
    // The "isMuted" of every media state the panelist's program has sent, oldest first.
    const auto sentStates = [&] {
        QList<bool> states;
        const QJsonArray frames
            = server.control(QStringLiteral("rooms/frames"), inLive).value(QStringLiteral("frames")).toArray();
        for (const QJsonValue& entry : frames) {
            const QJsonObject seen = entry.toObject();
            const QJsonObject frame = seen.value(QStringLiteral("frame")).toObject();
            if (seen.value(QStringLiteral("participantId")).toString() == panelistId
                && frame.value(QStringLiteral("type")).toString() == QStringLiteral("media:state")) {
                states.append(frame.value(QStringLiteral("isMuted")).toBool());
            }
        }
        return states;
    };
    // The panelist's entry in the roster the server keeps and hands to the room.
    const auto rosterEntry = [&] {
        const QJsonArray members
            = server.control(QStringLiteral("rooms/state"), inLive).value(QStringLiteral("members")).toArray();
        for (const QJsonValue& member : members) {
            if (member.toObject().value(QStringLiteral("id")).toString() == panelistId) {
                return member.toObject();
            }
        }
        return QJsonObject {};
    };

    Program app(server.baseUrl(), runtime.path(), keyring, { QStringLiteral("lectrova:join/jt-panelist-live") });
    ASSERT_EQ(app.next(QStringLiteral("ticket ")), QStringLiteral("Quarterly Product Update"))
        << app.seen().toStdString();
    const QString room = roomWindowInFront(app);
    ASSERT_FALSE(room.isEmpty());
    ASSERT_TRUE(clickJoinWebinar(app, room)) << "no enabled Join Webinar button";
    ASSERT_TRUE(app.next(QStringLiteral("joined "))) << app.seen().toStdString();

    // Once the microphone is published the program announces its media, with the state it joined with.
    ASSERT_TRUE(spinUntil(
        [&] { return !sentStates().isEmpty() && !rosterEntry().value(QStringLiteral("tracks")).toArray().isEmpty(); },
        std::chrono::seconds(30)))
        << "the panelist's media was never announced\n"
        << app.seen().toStdString();
    const bool joinedMuted = sentStates().last();
    ASSERT_EQ(rosterEntry().value(QStringLiteral("isMuted")).toBool(), joinedMuted);

    // The joined room may be shown in a window of its own: found again by its title.
    const QString inRoom = windowNamed(QStringLiteral("Quarterly Product Update"));
    ASSERT_FALSE(inRoom.isEmpty());
    ASSERT_TRUE(spinUntil(
        [&] {
            xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), inRoom });
            return xdo({ QStringLiteral("getactivewindow") }) == inRoom;
        },
        std::chrono::seconds(10)))
        << "the room window never became active";
    for (const bool muted : { !joinedMuted, joinedMuted }) {
        xdo({ QStringLiteral("key"), QStringLiteral("alt+a") });
        EXPECT_TRUE(spinUntil(
            [&] {
                return sentStates().last() == muted && rosterEntry().value(QStringLiteral("isMuted")).toBool() == muted;
            },
            std::chrono::seconds(15)))
            << "Alt+A did not " << (muted ? "mute" : "unmute")
            << " the panelist for the room; sent: " << QJsonDocument(rosterEntry()).toJson().toStdString();
    }
}

// The host runs the live webinar from the program, signed in, with a panelist (on the test's side) in the room: the
// layout menu, used with the pointer, turns the stage from speaker to gallery and the tiles take their new places;
// "Force this layout for everyone" puts the panelist's stage in the gallery although its own choice stays speaker;
// and "End webinar for everyone", confirmed, closes the panelist's room as ended.
TEST_F(EndToEnd, AHostsLayoutAndEndReachTheRoom)
{
    RoomPeer panelist(server.baseUrl(), QStringLiteral("rt-panelist-live"), livePanelistJoin());
    ASSERT_TRUE(spinUntil([&] { return panelist.joined(); }, std::chrono::seconds(10)));

    // Signed in, the host rejoins the live webinar from its card.
    Program app(server.baseUrl(), runtime.path(), keyring);
    ASSERT_TRUE(app.next(QStringLiteral("phase 1"))) << app.seen().toStdString();
    const QString main = windowNamed(QStringLiteral("Lectrova"));
    ASSERT_FALSE(main.isEmpty());
    signInAsHost(main);
    ASSERT_TRUE(app.next(QStringLiteral("phase 2"))) << app.seen().toStdString();
    ASSERT_TRUE(app.next(QStringLiteral("webinars "))) << app.seen().toStdString();
    // "Rejoin", the live card's button and the widest block of the live red, clicked until the join is pending.
    bool rejoined = false;
    for (int attempt = 0; attempt < 3 && !rejoined; ++attempt) {
        const std::optional<QPoint> rejoinAt = waitForBlock(main, QColor(229, 72, 77), 1500);
        ASSERT_TRUE(rejoinAt) << "no Rejoin button on the live webinar's card";
        clickAt(windowGeometry(main).topLeft() + *rejoinAt);
        rejoined = spinUntil([&] { return app.said(QStringLiteral("ticket ") + liveTitle); }, std::chrono::seconds(10));
    }
    ASSERT_EQ(app.next(QStringLiteral("ticket ")), QStringLiteral("Quarterly Product Update"))
        << app.seen().toStdString();

    const QString room = roomWindowInFront(app);
    ASSERT_FALSE(room.isEmpty());
    ASSERT_TRUE(clickJoinWebinar(app, room)) << "no enabled Join Webinar button";
    ASSERT_TRUE(app.next(QStringLiteral("joined "))) << app.seen().toStdString();

    const QString inRoom = windowNamed(liveTitle);
    ASSERT_FALSE(inRoom.isEmpty());
    ASSERT_TRUE(shownOnTop(app, inRoom, liveTitle)) << "the room window is not in front";
    const auto at = [&](const QPoint& inWindow) { return windowGeometry(inRoom).topLeft() + inWindow; };

    // Speaker view: the panelist sits in the strip (at most 160 points wide) over the corner of the host's large
    // tile; in the gallery the two are equal halves of the stage side by side, and nothing is as narrow as the strip.
    const auto narrowest = [](const QList<QRect>& edges) {
        int w = std::numeric_limits<int>::max();
        for (const QRect& e : edges) {
            w = std::min(w, e.width());
        }
        return w;
    };
    const auto sideBySide = [](const QList<QRect>& edges) {
        for (const QRect& a : edges) {
            for (const QRect& b : edges) {
                // Two tiles' edges are apart by the gallery's spacing and the two tiles' rounded corners.
                const int gap = b.x() - (a.x() + a.width());
                if (gap > 0 && gap < 60 && a.y() == b.y() && std::abs(a.width() - b.width()) <= 2 && a.width() > 240) {
                    return true;
                }
            }
        }
        return false;
    };
    QList<QRect> speakerTiles;
    const bool strip = spinUntil(
        [&] {
            speakerTiles = tileEdges(grabWindow(inRoom));
            return narrowest(speakerTiles) <= 160 && !sideBySide(speakerTiles);
        },
        std::chrono::seconds(20));
    if (!strip) {
        grabWindow(inRoom).save(QDir::temp().filePath(QStringLiteral("lectrova-room-speaker.png")));
    }
    ASSERT_TRUE(strip) << "no strip tile on the stage: " << describe(speakerTiles);
    // The menu's entries, 28 points each below 6 of padding: speaker, gallery, spotlight, then forcing.
    const auto entry
        = [](const QRect& menu, int index) { return QPoint(menu.left() + 40, menu.top() + 20 + 28 * index); };
    // The control `control` finds (in window coordinates) clicked until a menu shows: a click the window was not
    // ready for is made again.
    const auto clickForMenu = [&](const std::function<std::optional<QPoint>()>& control) -> std::optional<QRect> {
        std::optional<QRect> menu;
        for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
            std::optional<QPoint> place;
            if (!spinUntil([&] { return (place = control()).has_value(); }, std::chrono::seconds(10))) {
                return std::nullopt;
            }
            clickAt(at(*place));
            spinUntil([&] { return (menu = openMenu(grabWindow(inRoom))).has_value(); }, std::chrono::seconds(10));
        }
        return menu;
    };
    const auto openLayoutMenu = [&] { return clickForMenu([&] { return layoutMenuAt(grabWindow(inRoom)); }); };
    // The entry `entryOf` places in the open menu (opened with `open` when none is) chosen until `done` holds.
    const auto choose
        = [&](const std::function<std::optional<QRect>()>& open, const std::function<QPoint(const QRect&)>& entryOf,
              const std::function<bool()>& done, std::chrono::seconds each) {
              for (int attempt = 0; attempt < 3; ++attempt) {
                  std::optional<QRect> menu = openMenu(grabWindow(inRoom));
                  if (!menu) {
                      menu = open();
                  }
                  if (!menu) {
                      return false;
                  }
                  chooseAt(at(entryOf(*menu)));
                  if (spinUntil(done, each)) {
                      return true;
                  }
              }
              return false;
          };
    std::optional<QRect> menu = openLayoutMenu();
    if (!menu) {
        grabWindow(inRoom).save(QDir::temp().filePath(QStringLiteral("lectrova-room-menu.png")));
    }
    ASSERT_TRUE(menu) << "the layout menu did not open";
    QList<QRect> galleryTiles;
    const bool gallery = choose(
        openLayoutMenu, [&](const QRect& open) { return entry(open, 1); },
        [&] {
            const QImage shown = grabWindow(inRoom);
            galleryTiles = tileEdges(shown);
            return !openMenu(shown) && narrowest(galleryTiles) > 160 && sideBySide(galleryTiles);
        },
        std::chrono::seconds(10));
    if (!gallery) {
        grabWindow(inRoom).save(QDir::temp().filePath(QStringLiteral("lectrova-room-gallery.png")));
    }
    EXPECT_TRUE(gallery) << "speaker: " << describe(speakerTiles) << "; gallery: " << describe(galleryTiles);

    // Forced: the panelist's stage follows, though the panelist's own choice is still speaker.
    RoomViewState panelistView;
    ASSERT_EQ(panelistView.layout, QStringLiteral("speaker"));
    EXPECT_EQ(StageLayout::of(panelist.facts(), panelistView).arrangement, StageLayout::Arrangement::mainTile);
    // Forcing is a switch: chosen again only when a choice has shown no effect for long.
    EXPECT_TRUE(choose(
        openLayoutMenu, [](const QRect& open) { return QPoint(open.left() + 40, open.bottom() - 20); },
        [&] {
            const RoomFacts facts = panelist.facts();
            return facts.state.snapshot && facts.state.snapshot->forcedLayout == QStringLiteral("gallery")
                && StageLayout::of(facts, panelistView).arrangement == StageLayout::Arrangement::gallery;
        },
        std::chrono::seconds(20)))
        << "the forced layout did not reach the panelist";

    // The leave control, the rightmost danger-red block of the bar, opens the host's menu; its first entry asks to
    // end the webinar for everyone.
    const QColor danger(217, 45, 32);
    const auto openLeaveMenu = [&] {
        return clickForMenu([&]() -> std::optional<QPoint> {
            const std::optional<QRect> leave = lastRunInRow(grabWindow(inRoom), 12, danger);
            return leave ? std::optional<QPoint>(QPoint(leave->center().x(), 24)) : std::nullopt;
        });
    };
    ASSERT_TRUE(openLeaveMenu()) << "the leave menu did not open";
    // "End for everyone", the confirmation's danger-red button below the dimmed bar.
    std::optional<QPoint> confirmAt;
    const auto confirmation = [&] {
        const QImage shown = grabWindow(inRoom);
        const QImage below = shown.copy(0, 60, shown.width(), shown.height() - 60);
        confirmAt = colourArea(below, danger).first > 1500 ? widestBlock(below, danger) : std::nullopt;
        return confirmAt.has_value();
    };
    ASSERT_TRUE(choose(
        openLeaveMenu, [&](const QRect& open) { return entry(open, 0); }, confirmation, std::chrono::seconds(10)))
        << "no End for everyone confirmation";
    const auto ended = [&] { return Stage::content(panelist.facts()).main == Stage::Main::ended; };
    for (int attempt = 0; attempt < 3 && !ended() && confirmation(); ++attempt) {
        clickAt(at(*confirmAt + QPoint(0, 60)));
        spinUntil(ended, std::chrono::seconds(15));
    }
    EXPECT_TRUE(ended()) << "the panelist's room did not end";
    const Stage::Content shown = Stage::content(panelist.facts());
    EXPECT_EQ(shown.title, QStringLiteral("This webinar has ended"));
    EXPECT_EQ(panelist.facts().closure, RoomClosure(RoomClosure::ended));
    EXPECT_EQ(app.next(QStringLiteral("room ")), QStringLiteral("none")) << app.seen().toStdString();
}

// Each sheet of the main window closed with Escape opens again, by its shortcut and by its tile on the home page,
// and the join sheet's complaint from the service goes with it. Whether a sheet shows is read off the screen: the
// window's corner is the page's own colour, or that colour dimmed under an open sheet.
TEST_F(EndToEnd, SheetsClosedWithEscapeOpenAgain)
{
    Program app(server.baseUrl(), runtime.path(), keyring);
    ASSERT_TRUE(app.next(QStringLiteral("phase 1"))) << app.seen().toStdString();
    const QString main = windowNamed(QStringLiteral("Lectrova"));
    ASSERT_FALSE(main.isEmpty());
    signInAsHost(main);
    ASSERT_TRUE(app.next(QStringLiteral("phase 2"))) << app.seen().toStdString();
    ASSERT_TRUE(app.next(QStringLiteral("webinars "))) << app.seen().toStdString();

    const QColor page(241, 243, 249);
    const auto corner = [&] {
        const QImage shown = grabWindow(main);
        // Left of the page's scroll bar.
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() - 40, shown.height() - 10);
    };
    const auto sheetShown = [&](bool shown) {
        return spinUntil(
            [&] {
                const QColor seen = corner();
                return seen.isValid() && near(seen, page, 6) != shown;
            },
            std::chrono::seconds(15));
    };
    if (!sheetShown(false)) {
        grabWindow(main).save(QDir::temp().filePath(QStringLiteral("lectrova-home-sheets.png")));
        FAIL() << "the home page's corner shows " << corner().name().toStdString();
    }

    struct Sheet {
        QString name;
        QString shortcut;
        QColor tile; // the icon square of its tile on the home page
    };
    const QList<Sheet> sheets { { QStringLiteral("join"), QStringLiteral("ctrl+j"), QColor(73, 101, 229) },
        { QStringLiteral("schedule"), QStringLiteral("ctrl+n"), QColor(255, 145, 77) } };
    for (const Sheet& sheet : sheets) {
        // Twice by the shortcut, then by the tile.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(sheet.name.toStdString() + " sheet, opening " + std::to_string(round + 1));
            if (round < 2) {
                pressIn(main, sheet.shortcut);
            } else {
                // The tiles stand in a row at the top of the home page, above the webinars' cards.
                std::optional<QPoint> tileAt;
                ASSERT_TRUE(spinUntil(
                    [&] {
                        const QImage shown = grabWindow(main);
                        const QImage top = shown.copy(0, 0, shown.width(), shown.height() / 2);
                        tileAt = colourArea(top, sheet.tile).first > 1500 ? widestBlock(top, sheet.tile) : std::nullopt;
                        return tileAt.has_value();
                    },
                    std::chrono::seconds(15)))
                    << "no tile";
                clickAt(windowGeometry(main).topLeft() + *tileAt);
            }
            ASSERT_TRUE(app.next(sheet.name + QStringLiteral(" sheet 1"), 15000)) << app.seen().toStdString();
            EXPECT_TRUE(sheetShown(true)) << "the sheet does not show";
            if (sheet.name == QLatin1String("join") && round == 0) {
                // A link the service does not know: its complaint shows, and Escape takes it away.
                ASSERT_TRUE(app.focusOn(QStringLiteral("joinText"))) << app.seen().toStdString();
                xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
                    QStringLiteral("lectrova:join/jt-nobody-has-this") });
                xdo({ QStringLiteral("key"), QStringLiteral("Return") });
                // (The resolution clears the earlier complaint as it starts.)
                std::optional<QString> complaint;
                do {
                    complaint = app.next(QStringLiteral("join error"), 15000);
                } while (complaint && complaint->trimmed().isEmpty());
                ASSERT_TRUE(complaint) << app.seen().toStdString();
            }
            pressIn(main, QStringLiteral("Escape"));
            ASSERT_TRUE(app.next(sheet.name + QStringLiteral(" sheet 0"), 15000)) << app.seen().toStdString();
            EXPECT_TRUE(sheetShown(false)) << "the sheet still shows";
            if (sheet.name == QLatin1String("join") && round == 0) {
                const auto cleared = app.next(QStringLiteral("join error"), 15000);
                ASSERT_TRUE(cleared) << app.seen().toStdString();
                EXPECT_TRUE(cleared->trimmed().isEmpty()) << cleared->toStdString();
            }
        }
    }
}

namespace {

// The room window's control bar: a row of round controls, 44 points wide, each in a slot of 62 with 6 between the
// slots, centred on black along the window's foot; the last three are Reactions, Settings and More. The middle of
// a round control, in window coordinates, by its place from the right end of the row (More is 0).
std::optional<QPoint> barControlFromRight(const QImage& window, int fromRight)
{
    const int y = window.height() - 91 + 9 + 22;
    for (int x = window.width() - 1; x >= 0; --x) {
        if (near(window.pixelColor(x, y), QColor(26, 26, 26), 6)
            || near(window.pixelColor(x, y), QColor(73, 101, 229), 12)) {
            // The circle's right edge: its middle lies 22 to the left.
            return QPoint(x - 21 - fromRight * (62 + 6), y);
        }
    }
    return std::nullopt;
}

} // namespace

// In the room, a reaction chosen from the Reactions popover is sent once and closes the popover; the button opens
// it again.
TEST_F(EndToEnd, AReactionIsSentAndClosesThePicker)
{
    Program app(server.baseUrl(), runtime.path(), keyring, { QStringLiteral("lectrova:join/jt-attendee-live") });
    ASSERT_EQ(app.next(QStringLiteral("ticket ")), QStringLiteral("Quarterly Product Update"))
        << app.seen().toStdString();
    const QString room = roomWindowInFront(app);
    ASSERT_FALSE(room.isEmpty());
    ASSERT_TRUE(clickJoinWebinar(app, room)) << "no enabled Join Webinar button";
    ASSERT_TRUE(app.next(QStringLiteral("joined "))) << app.seen().toStdString();
    const QString inRoom = windowNamed(QStringLiteral("Quarterly Product Update"));
    ASSERT_FALSE(inRoom.isEmpty());
    xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), inRoom });
    const auto at = [&](const QPoint& inWindow) { return windowGeometry(inRoom).topLeft() + inWindow; };

    std::optional<QPoint> reactions;
    ASSERT_TRUE(spinUntil(
        [&] { return (reactions = barControlFromRight(grabWindow(inRoom), 2)).has_value(); }, std::chrono::seconds(15)))
        << "no control bar";
    // Open: the button is filled with the action blue (below its symbol), and the white popover stands above it
    // with the five emoji in a row through its middle.
    const QColor action(73, 101, 229);
    const auto open = [&] {
        const QImage shown = grabWindow(inRoom);
        return !shown.isNull() && near(shown.pixelColor(*reactions + QPoint(0, 15)), action, 12);
    };
    // The popover's card: its foot is the first white above the button in the first emoji's column, its top the
    // last white above that in the card's left padding; the emoji run through its middle.
    const auto popoverRow = [&]() -> std::optional<int> {
        const QImage shown = grabWindow(inRoom);
        const auto white = [&](int x, int y) { return near(shown.pixelColor(x, y), Qt::white, 8); };
        int foot = reactions->y() - 30;
        while (foot > 0 && !white(reactions->x() - 92, foot)) {
            --foot;
        }
        int top = foot;
        while (top > 0 && white(reactions->x() - 116, top - 1)) {
            --top;
        }
        return foot > 0 && foot - top > 40 ? std::optional<int>((top + foot) / 2) : std::nullopt;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("reaction " + std::to_string(round + 1));
        clickAt(at(*reactions));
        ASSERT_TRUE(spinUntil(open, std::chrono::seconds(10))) << "the popover did not open";
        std::optional<int> row;
        ASSERT_TRUE(spinUntil([&] { return (row = popoverRow()).has_value(); }, std::chrono::seconds(10)));
        // The first emoji: clap.
        chooseAt(at(QPoint(reactions->x() - 92, *row)));
        EXPECT_TRUE(spinUntil(
            [&] {
                return framesFrom(server, QStringLiteral("p-attendee-1"), QStringLiteral("reaction:send")).size()
                    == static_cast<qsizetype>(round + 1);
            },
            std::chrono::seconds(10)))
            << "the reaction was not sent once";
        EXPECT_TRUE(spinUntil([&] { return !open(); }, std::chrono::seconds(10))) << "the popover stays open";
    }
    const auto sent = framesFrom(server, QStringLiteral("p-attendee-1"), QStringLiteral("reaction:send"));
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first().value(QStringLiteral("reaction")).toString(), QStringLiteral("clap"));
}

// The host pins the panelist's strip tile: the panelist becomes the large tile and the host's own tile moves to the
// strip, where it shows over the large tile (every tile's frame is probed on the screen).
TEST_F(EndToEnd, APinnedTileLeavesTheStripOverIt)
{
    RoomPeer panelist(server.baseUrl(), QStringLiteral("rt-panelist-live"), livePanelistJoin());
    ASSERT_TRUE(spinUntil([&] { return panelist.joined(); }, std::chrono::seconds(10)));

    Program app(server.baseUrl(), runtime.path(), keyring);
    ASSERT_TRUE(app.next(QStringLiteral("phase 1"))) << app.seen().toStdString();
    const QString main = windowNamed(QStringLiteral("Lectrova"));
    ASSERT_FALSE(main.isEmpty());
    signInAsHost(main);
    ASSERT_TRUE(app.next(QStringLiteral("phase 2"))) << app.seen().toStdString();
    ASSERT_TRUE(app.next(QStringLiteral("webinars "))) << app.seen().toStdString();
    const std::optional<QPoint> rejoinAt = waitForBlock(main, QColor(229, 72, 77), 1500);
    ASSERT_TRUE(rejoinAt) << "no Rejoin button on the live webinar's card";
    clickAt(windowGeometry(main).topLeft() + *rejoinAt);
    ASSERT_EQ(app.next(QStringLiteral("ticket ")), QStringLiteral("Quarterly Product Update"))
        << app.seen().toStdString();
    const QString room = roomWindowInFront(app);
    ASSERT_FALSE(room.isEmpty());
    ASSERT_TRUE(clickJoinWebinar(app, room)) << "no enabled Join Webinar button";
    ASSERT_TRUE(app.next(QStringLiteral("joined "))) << app.seen().toStdString();
    const QString inRoom = windowNamed(QStringLiteral("Quarterly Product Update"));
    ASSERT_FALSE(inRoom.isEmpty());
    xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), inRoom });
    const auto at = [&](const QPoint& inWindow) { return windowGeometry(inRoom).topLeft() + inWindow; };

    // One large tile and one strip tile (at most 160 wide, at the stage's right), each by its frame.
    const auto stripAndMain = [](const QList<QRect>& edges) -> std::optional<QRect> {
        std::optional<QRect> strip;
        bool large = false;
        for (const QRect& e : edges) {
            // The strip tile's top edge (the first of its two).
            if (e.width() <= 160 && !strip) {
                strip = e;
            } else if (e.width() > 400) {
                large = true;
            }
        }
        return large ? strip : std::nullopt;
    };
    QList<QRect> tiles;
    std::optional<QRect> strip;
    ASSERT_TRUE(spinUntil(
        [&] {
            tiles = tileEdges(grabWindow(inRoom));
            return (strip = stripAndMain(tiles)).has_value();
        },
        std::chrono::seconds(20)))
        << "speaker view: " << describe(tiles);

    // The panelist's strip tile, pinned with a click in its middle (below its top edge).
    clickAt(at(QPoint(strip->center().x(), strip->y() + 40)));
    // The pinned large tile is framed in blue instead; the strip tile at the right shows its frame over it.
    QList<QRect> pinned;
    const auto stripOnly = [&](const QList<QRect>& edges) {
        return std::any_of(edges.cbegin(), edges.cend(), [&](const QRect& e) {
            return e.width() <= 160 && std::abs(e.x() - strip->x()) <= 4 && std::abs(e.y() - strip->y()) <= 4;
        });
    };
    const bool shown = spinUntil(
        [&] {
            pinned = tileEdges(grabWindow(inRoom));
            return pinned != tiles && stripOnly(pinned);
        },
        std::chrono::seconds(15));
    if (!shown) {
        grabWindow(inRoom).save(QDir::temp().filePath(QStringLiteral("lectrova-room-pinned.png")));
    }
    EXPECT_TRUE(shown) << "before: " << describe(tiles) << "; pinned: " << describe(pinned);
}

// An attendee types into a poll set's short answer past its limit of 20 characters: the field keeps the first 20 and
// the caret stays at its end, so a Backspace and another character change the last one; what is sent is that text.
TEST_F(EndToEnd, APollSetAnswerStopsAtItsLimit)
{
    JoinInfo hostJoin;
    hostJoin.webinar.id = QStringLiteral("w-live");
    hostJoin.webinar.type = QStringLiteral("live");
    hostJoin.webinar.title = QStringLiteral("Quarterly Product Update");
    hostJoin.participant = { QStringLiteral("u-host"), QStringLiteral("Host"), ParticipantRole::host };
    RoomPeer host(server.baseUrl(), QStringLiteral("rt-host-live"), hostJoin);
    ASSERT_TRUE(spinUntil([&] { return host.joined(); }, std::chrono::seconds(10)));

    Program app(server.baseUrl(), runtime.path(), keyring, { QStringLiteral("lectrova:join/jt-attendee-live") });
    ASSERT_EQ(app.next(QStringLiteral("ticket ")), QStringLiteral("Quarterly Product Update"))
        << app.seen().toStdString();
    const QString room = roomWindowInFront(app);
    ASSERT_FALSE(room.isEmpty());
    ASSERT_TRUE(clickJoinWebinar(app, room)) << "no enabled Join Webinar button";
    ASSERT_TRUE(app.next(QStringLiteral("joined "))) << app.seen().toStdString();
    const QString inRoom = windowNamed(QStringLiteral("Quarterly Product Update"));
    ASSERT_FALSE(inRoom.isEmpty());
    xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), inRoom });
    const auto at = [&](const QPoint& inWindow) { return windowGeometry(inRoom).topLeft() + inWindow; };

    const QJsonObject question { { QStringLiteral("id"), QStringLiteral("q1") },
        { QStringLiteral("type"), QStringLiteral("short") }, { QStringLiteral("text"), QStringLiteral("Your code") },
        { QStringLiteral("required"), true }, { QStringLiteral("options"), QJsonArray {} },
        { QStringLiteral("correct"), QJsonArray {} }, { QStringLiteral("minChars"), 0 },
        { QStringLiteral("maxChars"), 20 }, { QStringLiteral("scale"), 0 } };
    host.send({ { QStringLiteral("type"), QStringLiteral("host:pollset:launch") },
        { QStringLiteral("set"),
            QJsonObject { { QStringLiteral("id"), QStringLiteral("s1") },
                { QStringLiteral("name"), QStringLiteral("Codes") }, { QStringLiteral("quiz"), false },
                { QStringLiteral("questions"), QJsonArray { question } } } } });

    // The floating poll card lies in the stage's lower left corner: its answer field is the widest block of the
    // page colour there, its Submit button the widest of the action blue.
    const auto inCard = [&](const QColor& colour) -> std::optional<QPoint> {
        const QImage shown = grabWindow(inRoom);
        if (shown.isNull()) {
            return std::nullopt;
        }
        const QImage card = shown.copy(0, 0, 420, shown.height());
        return colourArea(card, colour).first > 1500 ? widestBlock(card, colour) : std::nullopt;
    };
    std::optional<QPoint> field;
    ASSERT_TRUE(
        spinUntil([&] { return (field = inCard(QColor(241, 243, 249))).has_value(); }, std::chrono::seconds(20)))
        << "no answer field";
    clickAt(at(*field));
    ASSERT_TRUE(app.focusOn(QStringLiteral("pollAnswer"))) << app.seen().toStdString();
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
        QStringLiteral("12345678901234567890AB") });
    xdo({ QStringLiteral("key"), QStringLiteral("BackSpace") });
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Z") });

    std::optional<QPoint> submit;
    ASSERT_TRUE(
        spinUntil([&] { return (submit = inCard(QColor(73, 101, 229))).has_value(); }, std::chrono::seconds(10)))
        << "no Submit button";
    clickAt(at(*submit));
    QList<QJsonObject> sent;
    ASSERT_TRUE(spinUntil(
        [&] {
            return !(sent = framesFrom(server, QStringLiteral("p-attendee-1"), QStringLiteral("pollset:submit")))
                        .isEmpty();
        },
        std::chrono::seconds(15)))
        << "nothing was submitted";
    const QJsonArray answers = sent.first().value(QStringLiteral("answers")).toArray();
    ASSERT_EQ(answers.size(), 1) << QJsonDocument(sent.first()).toJson().toStdString();
    EXPECT_EQ(
        answers.first().toObject().value(QStringLiteral("text")).toString(), QStringLiteral("1234567890123456789Z"));
}

namespace {

// The run command's run, as a new user starts it in the test desktop: a home of its own (nothing from earlier runs),
// the desktop's D-Bus session, keyring, sound server and display. Ended with the test; the run command then stops
// the program, the stand-in and the panelist.
class RunCommand {
public:
    explicit RunCommand(int port)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = m_home.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.remove(QStringLiteral("CAROOT"));
        // A runtime folder of its own (the single running program's socket); the sound server stays the desktop's.
        const QString desktopRuntime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!environment.contains(QStringLiteral("PULSE_SERVER")) && !desktopRuntime.isEmpty()) {
            environment.insert(
                QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + desktopRuntime + "/pulse/native");
        }
        const QString runtime = m_home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("LECTROVA_BUILD_DIR"), QStringLiteral(LECTROVA_BUILD_DIR));
        m_environment = environment;
        m_dataFolder = home + QStringLiteral("/.local/share/lectrova-dev");

        // Nor a session in the keyring, which outlives the runs: the item is the stand-in's address.
        QProcess::execute(QStringLiteral("secret-tool"),
            { QStringLiteral("clear"), QStringLiteral("server"), QStringLiteral("app.lectrova.desktop.127.0.0.1") });

        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(QStringLiteral(LECTROVA_SOURCE_DIR));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(
            QStringLiteral(LECTROVA_SOURCE_DIR "/scripts/run"), { QStringLiteral("--port"), QString::number(port) });
    }
    ~RunCommand()
    {
        // The run command stops what it started when it is told to end.
        m_process.terminate();
        if (!m_process.waitForFinished(20000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }
    // What the run command and the program said so far, and the panelist's log.
    QString said()
    {
        m_said += QString::fromUtf8(m_process.readAll());
        QFile panelist(m_dataFolder + QStringLiteral("/logs/demo-panelist.log"));
        const QString panelistSaid
            = panelist.open(QIODevice::ReadOnly) ? QString::fromUtf8(panelist.readAll()) : QString();
        return m_said + QStringLiteral("\n--- demo panelist:\n") + panelistSaid;
    }
    // A command run in the same user's session (its home, its runtime folder); its exit code, -1 when it did not end.
    int runAsUser(const QString& program, const QStringList& arguments, int timeoutMs = 60000) const
    {
        QProcess command;
        command.setProcessEnvironment(m_environment);
        command.setProcessChannelMode(QProcess::ForwardedChannels);
        command.start(program, arguments);
        if (!command.waitForFinished(timeoutMs)) {
            command.kill();
            command.waitForFinished();
            return -1;
        }
        return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QString m_dataFolder;
    QProcess m_process;
    QString m_said;
};

// The visible windows whose title is exactly `title`.
QStringList windowsNamed(const QString& title)
{
    const QString found = xdo({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
        QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$') });
    return found.isEmpty() ? QStringList() : found.split(QLatin1Char('\n'));
}

// The flat grey of the 17 x 17 block around `at` in `image`, where every pixel there is the same grey: the demo
// panelist's test pattern shows so in its tile, wherever the tile is; nothing where the block shows anything else.
std::optional<int> flatGreyAt(const QImage& image, const QPoint& at)
{
    if (!image.rect().adjusted(8, 8, -8, -8).contains(at)) {
        return std::nullopt;
    }
    const QColor first = image.pixelColor(at);
    if (first.red() != first.green() || first.green() != first.blue()) {
        return std::nullopt;
    }
    for (int y = at.y() - 8; y <= at.y() + 8; ++y) {
        for (int x = at.x() - 8; x <= at.x() + 8; ++x) {
            if (image.pixelColor(x, y) != first) {
                return std::nullopt;
            }
        }
    }
    return first.red();
}

// The person the room lists with a published screen; its track, or nothing.
std::optional<PublishedTrack> sharedScreen(const RoomFacts& facts)
{
    if (!facts.state.snapshot) {
        return std::nullopt;
    }
    for (const RoomParticipant& person : facts.state.snapshot->roster) {
        for (const PublishedTrack& track : person.tracks.value_or(QList<PublishedTrack> {})) {
            if (track.kind == QStringLiteral("screen-video")) {
                return track;
            }
        }
    }
    return std::nullopt;
}

class Journey : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
            GTEST_SKIP()
                << "needs a display with a window manager, xdotool and xdg-open (run under scripts/with-desktop)";
        }
        if (qEnvironmentVariable("LECTROVA_OWN_TRUST_STORE") != QLatin1String("1")) {
            GTEST_SKIP() << "the run command installs a certificate authority into the system's trust store: run it "
                            "through tests/run-command/with-own-trust-store";
        }
        EXPECT_EQ(heldDown(), QString()) << "held on the display before this run";
    }
    void TearDown() override
    {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            EXPECT_EQ(heldDown(), QString()) << "left held on the display";
        }
    }

    // Saves what the display shows, for a failure's report; its path.
    static std::string keep(const QImage& shown, const QString& name)
    {
        const QString path = QDir::temp().filePath(QStringLiteral("lectrova-journey-%1.png").arg(name));
        QFile::remove(path);
        return shown.save(path) ? path.toStdString() : std::string("(nothing to see)");
    }
};

} // namespace

// The demo as a new user runs it, with the program exactly as the run command starts it (its binary, its arguments,
// the settings profile the run command writes, against the stand-in over HTTPS with the demo panelist on air):
// a "lectrova:" link opened with xdg-open reaches the running program's pre-join screen; the demo account signs in
// by typing; "Rejoin" and "Join Webinar" put the host in the live room, where the panelist's moving test pattern
// shows in a tile; and a screen share started there stays up for a minute.
TEST_F(Journey, TheRunCommandsProgramFromALinkToAScreenShare)
{
    RunCommand run(8481);
    QString main;
    ASSERT_TRUE(spinUntil(
        [&] {
            const QStringList found = windowsNamed(QStringLiteral("Lectrova"));
            main = found.isEmpty() ? QString() : found.first();
            return !main.isEmpty() || !run.running();
        },
        std::chrono::seconds(300)));
    ASSERT_FALSE(main.isEmpty()) << "no main window\n" << run.said().toStdString();
    ASSERT_TRUE(spinUntil(
        [&] { return run.said().contains(QStringLiteral("demo panelist: on air")); }, std::chrono::seconds(90)))
        << run.said().toStdString();

    // A link opened on the desktop goes through the desktop entry to the running program: its pre-join screen (with
    // the enabled "Join Webinar" of its action blue) in the room window, and still one main window.
    const QColor action(73, 101, 229);
    EXPECT_EQ(run.runAsUser(QStringLiteral("xdg-open"), { QStringLiteral("lectrova:join/jt-attendee-live") }), 0);
    const QString preJoin = windowNamed(QStringLiteral("Quarterly Product Update"), 60000);
    ASSERT_FALSE(preJoin.isEmpty()) << "the link did not reach the program\n" << run.said().toStdString();
    EXPECT_TRUE(waitForBlock(preJoin, action, 3000, std::chrono::seconds(60)))
        << "no pre-join screen: " << keep(grabWindow(preJoin), QStringLiteral("pre-join"));
    EXPECT_EQ(windowsNamed(QStringLiteral("Lectrova")).size(), 1);
    // Closed with the window manager, which drops the pending join.
    ASSERT_TRUE(spinUntil(
        [&] {
            xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), preJoin });
            return xdo({ QStringLiteral("getactivewindow") }) == preJoin;
        },
        std::chrono::seconds(10)));
    xdo({ QStringLiteral("key"), QStringLiteral("alt+F4") });
    ASSERT_TRUE(windowGone(QStringLiteral("Quarterly Product Update")));

    // Signed in by typing into the sign-in page, once its white rail shows at the left (the splash gone): the live
    // webinar's card then offers "Rejoin", the widest block of the live red.
    const auto pagesShown = [&] {
        const QImage shown = grabWindow(main);
        // Below the rail's items and above its sign-in entry.
        for (int y = 240; y < std::min(640, shown.height()); y += 10) {
            if (shown.isNull() || shown.pixelColor(10, y) != QColor(Qt::white)) {
                return false;
            }
        }
        return !shown.isNull();
    };
    ASSERT_TRUE(spinUntil(pagesShown, std::chrono::seconds(60)))
        << "no sign-in page: " << keep(grabWindow(main), QStringLiteral("sign-in"));
    xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), main });
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
        QStringLiteral("host@lectrova.test") });
    xdo({ QStringLiteral("key"), QStringLiteral("Tab") });
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("host-password") });
    xdo({ QStringLiteral("key"), QStringLiteral("Return") });
    const std::optional<QPoint> rejoinAt = waitForBlock(main, QColor(229, 72, 77), 1500, std::chrono::seconds(60));
    ASSERT_TRUE(rejoinAt) << "not signed in, or no Rejoin: " << keep(grabWindow(main), QStringLiteral("home"));
    clickAt(windowGeometry(main).topLeft() + *rejoinAt);
    const QString room = roomWindowInFront();
    ASSERT_FALSE(room.isEmpty()) << run.said().toStdString();
    const std::optional<QPoint> joinAt = waitForBlock(room, action, 3000, std::chrono::seconds(60));
    ASSERT_TRUE(joinAt) << "no enabled Join Webinar: " << keep(grabWindow(room), QStringLiteral("pre-join-host"));
    clickAt(windowGeometry(room).topLeft() + *joinAt);
    QElapsedTimer sinceJoin;
    sinceJoin.start();

    // The room view, in the room window as it is after the join (the pre-join screen's window may give way to
    // another): its top bar's leave control, the danger red at the bar's right.
    QString inRoom;
    QElapsedTimer sinceClick;
    sinceClick.start();
    ASSERT_TRUE(spinUntil(
        [&] {
            for (const QString& window : windowsNamed(QStringLiteral("Quarterly Product Update"))) {
                const QImage shown = grabWindow(window);
                if (lastRunInRow(shown, 12, QColor(217, 45, 32))) {
                    inRoom = window;
                    return true;
                }
                // A click that a busy program missed: the pre-join screen still offers Join Webinar a while later.
                if (sinceClick.elapsed() > 15000 && colourArea(shown, action).first > 3000) {
                    if (const std::optional<QPoint> again = widestBlock(shown, action)) {
                        clickAt(windowGeometry(window).topLeft() + *again);
                        sinceClick.restart();
                    }
                }
            }
            return false;
        },
        std::chrono::seconds(90)))
        << "the room did not open: " << keep(grabScreen(QRect(0, 0, 1280, 800)), QStringLiteral("room"));
    // The panelist's test pattern in a tile: at some point of the stage, a flat grey whose level moves from one look
    // to the next, through three levels none of the window's own greys has (its darkest backdrops are below 40, and
    // it has no flat grey block brighter but white). The first look where a point of the stage shows a flat grey it
    // did not show in the room's first look is when the picture came, for the record.
    std::vector<QPoint> points;
    const QRect stage = QRect(QPoint(0, 0), windowGeometry(inRoom).size()).adjusted(0, 50, 0, -100);
    for (int y = stage.top() + 10; y < stage.bottom(); y += 20) {
        for (int x = stage.left() + 10; x < stage.right(); x += 20) {
            points.emplace_back(x, y);
        }
    }
    std::vector<std::optional<int>> atFirst;
    std::vector<QSet<int>> levels(points.size());
    qint64 firstPicture = -1;
    const bool moving = spinUntil(
        [&] {
            const QImage shown = grabWindow(inRoom);
            bool picture = false;
            for (size_t i = 0; i < points.size(); ++i) {
                const std::optional<int> grey = flatGreyAt(shown, points[i]);
                if (atFirst.size() < points.size()) {
                    atFirst.push_back(grey);
                    continue;
                }
                picture = picture || (grey && grey != atFirst[i] && *grey != 0 && *grey != 28);
                if (grey && *grey >= 40 && *grey < 250) {
                    levels[i].insert(*grey);
                    if (levels[i].size() >= 3) {
                        return true;
                    }
                }
            }
            if (picture && firstPicture < 0) {
                firstPicture = sinceJoin.elapsed();
            }
            return false;
        },
        std::chrono::seconds(60));
    // For the record, not a limit: a busy machine takes longer.
    if (firstPicture >= 0) {
        std::printf("journey: first remote picture %lld ms after Join Webinar\n", static_cast<long long>(firstPicture));
        std::fflush(stdout);
    }
    // Not fatal: the share below is its own part of the journey.
    EXPECT_TRUE(moving) << "no moving test pattern on the stage: "
                        << keep(grabScreen(QRect(0, 0, 1280, 800)), QStringLiteral("stage")) << "\n"
                        << run.said().toStdString();

    // The room as an attendee sees it (the room server's own account of what is published), then a screen share:
    // Alt+S opens the share sheet with the first screen chosen, Return starts it.
    JoinInfo attendeeJoin;
    attendeeJoin.webinar.id = QStringLiteral("w-live");
    attendeeJoin.webinar.type = QStringLiteral("live");
    attendeeJoin.webinar.title = QStringLiteral("Quarterly Product Update");
    attendeeJoin.participant
        = { QStringLiteral("p-attendee-1"), QStringLiteral("Vikram Shah"), ParticipantRole::attendee };
    RoomPeer attendee(QUrl(QStringLiteral("https://127.0.0.1:8481")), QStringLiteral("rt-attendee-live"), attendeeJoin);
    ASSERT_TRUE(spinUntil([&] { return attendee.joined(); }, std::chrono::seconds(30)));
    std::optional<PublishedTrack> shared;
    const bool sharing = spinUntil(
        [&] {
            if (windowsNamed(QStringLiteral("Sharing")).isEmpty()) {
                xdo({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), inRoom });
                xdo({ QStringLiteral("key"), QStringLiteral("alt+s") });
                spinUntil([] { return false; }, std::chrono::milliseconds(1500));
                xdo({ QStringLiteral("key"), QStringLiteral("Return") });
                spinUntil([&] { return !windowsNamed(QStringLiteral("Sharing")).isEmpty(); }, std::chrono::seconds(5));
            }
            shared = sharedScreen(attendee.facts());
            return shared.has_value();
        },
        std::chrono::seconds(90));
    ASSERT_TRUE(sharing) << "no screen share reached the room: "
                         << keep(grabScreen(QRect(0, 0, 1280, 800)), QStringLiteral("share")) << "\n"
                         << run.said().toStdString();

    // Up for a minute of its own: the same track of the same media session all along, and the sharing bar on screen.
    QElapsedTimer up;
    up.start();
    while (up.elapsed() < 60000) {
        spinUntil([] { return false; }, std::chrono::milliseconds(500));
        const std::optional<PublishedTrack> now = sharedScreen(attendee.facts());
        ASSERT_TRUE(now && now->sessionId == shared->sessionId && now->trackName == shared->trackName)
            << "the share ended or started again after " << up.elapsed()
            << " ms: " << keep(grabScreen(QRect(0, 0, 1280, 800)), QStringLiteral("share-ended")) << "\n"
            << run.said().toStdString();
        // Asked again before it counts as gone: on a busy machine one search of the display can come back empty.
        ASSERT_TRUE(
            spinUntil([&] { return !windowsNamed(QStringLiteral("Sharing")).isEmpty(); }, std::chrono::seconds(10)))
            << "the sharing bar went after " << up.elapsed()
            << " ms: " << keep(grabScreen(QRect(0, 0, 1280, 800)), QStringLiteral("bar-gone"));
    }
    // A QML TypeError or ReferenceError is a broken control somewhere, whatever the journey checked.
    const QString said = run.said();
    EXPECT_FALSE(said.contains(QRegularExpression(QStringLiteral("\\b(TypeError|ReferenceError)\\b"))))
        << said.toStdString();
}
