// The room view drawn over the sample room in its layouts and screens, checked for where its colours fall: the
// speaker stage, the gallery of 1, 2, 3, 4 and 9, the side column, and the joining, waiting and ended screens. With
// LECTROVA_ROOM_PICTURES naming a folder, every picture is kept there to be looked at. A shared screen is drawn
// from a room whose sharer's picture arrives through the room's own pulled track.
#include "RoomModelTestSupport.h"
#include "common/TestSupport.h"

#include "Lectrova/Snapshots/SampleData.h"
#include "Lectrova/Snapshots/SampleRoom.h"
#include "Lectrova/Views/Room/RoomViewModel.h"
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/ImageFrame.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <functional>

namespace lectrova::test {
namespace {

using namespace std::chrono_literals;

bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

int count(const QImage& image, const QRect& rect, const QColor& colour)
{
    int found = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            found += near(image.pixelColor(x, y), colour) ? 1 : 0;
        }
    }
    return found;
}

const QColor stage(10, 10, 11);
const QColor tile(28, 28, 28);
const QColor white(255, 255, 255);
const QColor border(227, 231, 242);
const QColor action(73, 101, 229);

// Panelists who joined the sample room after its first state.
void addPresenters(RoomModel& room, int count)
{
    for (int n = 1; n <= count; ++n) {
        SampleRoom::feed(room,
            QStringLiteral(R"({"type":"participant:joined","participant":{"id":"extra%1","name":"Guest Speaker %1",)"
                           R"("role":"panelist","isMuted":true,"isVideoOn":false,"isScreenSharing":false,)"
                           R"("handRaised":false}})")
                .arg(n)
                .toUtf8());
    }
}

// Presenters who left the sample room.
void removePresenters(RoomModel& room, const QStringList& ids)
{
    for (const QString& id : ids) {
        SampleRoom::feed(room,
            QStringLiteral(R"({"type":"participant:left","participantId":"%1","attendeeCount":2})").arg(id).toUtf8());
    }
}

struct Probe {
    QPoint at;
    QColor colour;
};

TEST(RoomViewPictures, LayoutsAndScreensDrawWhereTheirColoursBelong)
{
    struct Case {
        const char* name;
        std::function<void(RoomViewModel&, RoomModel&)> prepare;
        QList<Probe> probes;
        QRect area; // where `areaColour` must cover at least `atLeast` pixels
        QColor areaColour;
        int atLeast;
    };
    const Case cases[] = {
        // The host's large tile, the strip of two at the top right.
        { "speaker", [](RoomViewModel&, RoomModel&) {},
            { { { 30, 300 }, stage }, { { 300, 200 }, tile }, { { 1060, 95 }, tile }, { { 1085, 300 }, stage } }, {},
            {}, 0 },
        // Three presenters: two tiles in the first row, the third alone and centred in the second.
        { "gallery", [](RoomViewModel& view, RoomModel&) { view.chooseLayout(QStringLiteral("gallery")); },
            { { { 150, 100 }, tile }, { { 700, 100 }, tile }, { { 400, 400 }, tile }, { { 200, 450 }, stage },
                { { 920, 450 }, stage } },
            {}, {}, 0 },
        // Only the host's tile.
        { "spotlight", [](RoomViewModel& view, RoomModel&) { view.chooseLayout(QStringLiteral("spotlight")); },
            { { { 300, 200 }, tile }, { { 1060, 95 }, tile }, { { 1085, 300 }, stage } }, {}, {}, 0 },
        // The side column, 320 wide, white with its border line along the leading edge; the stage narrower.
        { "people pane", [](RoomViewModel& view, RoomModel&) { view.toggle(QStringLiteral("people")); },
            { { { 1000, 400 }, white }, { { 800, 400 }, border }, { { 6, 300 }, stage } }, {}, {}, 0 },
        // One presenter: the gallery is the host's tile alone.
        { "gallery of 1",
            [](RoomViewModel& view, RoomModel& room) {
                removePresenters(room, { QStringLiteral("p1"), QStringLiteral("p2") });
                view.chooseLayout(QStringLiteral("gallery"));
            },
            { { { 100, 300 }, tile }, { { 1000, 600 }, tile }, { { 30, 300 }, stage }, { { 1090, 300 }, stage } }, {},
            {}, 0 },
        // Two presenters: two equal tiles side by side.
        { "gallery of 2",
            [](RoomViewModel& view, RoomModel& room) {
                removePresenters(room, { QStringLiteral("p2") });
                view.chooseLayout(QStringLiteral("gallery"));
            },
            { { { 150, 300 }, tile }, { { 700, 300 }, tile }, { { 560, 300 }, stage }, { { 300, 120 }, stage },
                { { 300, 560 }, stage } },
            {}, {}, 0 },
        // Four presenters: two rows of two equal tiles.
        { "gallery of 4",
            [](RoomViewModel& view, RoomModel& room) {
                addPresenters(room, 1);
                view.chooseLayout(QStringLiteral("gallery"));
            },
            { { { 150, 100 }, tile }, { { 700, 100 }, tile }, { { 150, 400 }, tile }, { { 700, 400 }, tile },
                { { 560, 300 }, stage } },
            {}, {}, 0 },
        // Nine presenters: three rows of three.
        { "gallery of 9",
            [](RoomViewModel& view, RoomModel& room) {
                addPresenters(room, 6);
                view.chooseLayout(QStringLiteral("gallery"));
            },
            { { { 250, 90 }, tile }, { { 560, 90 }, tile }, { { 870, 90 }, tile }, { { 250, 470 }, tile },
                { { 870, 470 }, tile } },
            {}, {}, 0 },
        // Before the room's first state: the whole stage is one colour with the line under the spinner.
        { "joining", [](RoomViewModel&, RoomModel& room) { room.setState(RoomState {}); },
            { { { 150, 100 }, stage }, { { 700, 400 }, stage } }, {}, {}, 0 },
        // An attendee while nothing is broadcast: no tile, the waiting line in the middle.
        { "waiting",
            [](RoomViewModel&, RoomModel& room) {
                RoomState state = room.state();
                state.snapshot->me.role = ParticipantRole::attendee;
                state.snapshot->broadcasting = false;
                room.setState(std::move(state));
            },
            { { { 300, 200 }, stage }, { { 1060, 95 }, stage } }, {}, {}, 0 },
        // The ended screen with its "Back to home" button in the middle of the stage.
        { "ended",
            [](RoomViewModel&, RoomModel& room) {
                RoomState state = room.state();
                state.endedByHost = true;
                room.setState(std::move(state));
            },
            { { { 100, 100 }, stage } }, QRect(400, 250, 320, 200), action, 1500 },
    };

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QStringList warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError>& found) {
        for (const QQmlError& e : found) {
            // The control bar's own pieces and the panes come with their own work.
            if (!e.toString().contains(QStringLiteral("No such file"))) {
                warnings.append(e.toString());
            }
        }
    });
    const JoinInfo info = SampleData::joinInfo(QDateTime::currentDateTimeUtc());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<RoomModel> room = SampleRoom::make(info);
        QObject app;
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Room/RoomView.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({ { QStringLiteral("room"), QVariant::fromValue(room.get()) },
                { QStringLiteral("app"), QVariant::fromValue(&app) } })));
        ASSERT_TRUE(view);
        auto* viewModel = view->property("view").value<RoomViewModel*>();
        ASSERT_TRUE(viewModel);
        c.prepare(*viewModel, *room);

        QQuickWindow window;
        window.resize(1120, 720);
        view->setSize(QSizeF(1120, 720));
        view->setParentItem(window.contentItem());
        window.show();
        spinUntil([] { return false; }, 300ms);
        const QImage image = window.grabWindow();
        view->setParentItem(nullptr);
        if (const QString folder = qEnvironmentVariable("LECTROVA_ROOM_PICTURES"); !folder.isEmpty()) {
            image.save(folder + QLatin1Char('/') + QString::fromLatin1(c.name) + QStringLiteral(".png"));
        }
        ASSERT_EQ(image.size(), QSize(1120, 720));
        for (const Probe& probe : c.probes) {
            const QColor seen = image.pixelColor(probe.at);
            EXPECT_TRUE(near(seen, probe.colour))
                << probe.at.x() << "," << probe.at.y() << " is " << seen.name().toStdString() << ", not "
                << probe.colour.name().toStdString();
        }
        if (c.atLeast > 0) {
            EXPECT_GE(count(image, c.area, c.areaColour), c.atLeast);
        }
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

using RoomViewSharedScreen = RoomModelTest;

TEST_F(RoomViewSharedScreen, TheScreenFillsTheStageBesideTheStripOfPresenters)
{
    gst::ensureInitialised();
    auto room = makeRoom(ParticipantRole::host);
    QJsonObject sharer = publisher(QStringLiteral("a"),
        QJsonArray { track(QStringLiteral("s-a"), QStringLiteral("screen-a"), QStringLiteral("screen-video")) });
    sharer.insert(QStringLiteral("isScreenSharing"), true);
    const QJsonObject speaker = publisher(QStringLiteral("b"), {});
    room->setState(syncedState(snapshotAs(QStringLiteral("host"),
        { participant(QStringLiteral("me"), QStringLiteral("host")), sharer, speaker,
            participant(QStringLiteral("w")) })));
    ASSERT_TRUE(spinUntil([&] { return room->remote().contains(QStringLiteral("s-a/screen-a")); }));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject app;
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/Room/RoomView.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({ { QStringLiteral("room"), QVariant::fromValue(room.get()) },
            { QStringLiteral("app"), QVariant::fromValue(&app) } })));
    ASSERT_TRUE(view);
    QQuickWindow window;
    window.resize(1120, 720);
    view->setSize(QSizeF(1120, 720));
    view->setParentItem(window.contentItem());
    window.show();

    QImage green(160, 90, QImage::Format_ARGB32);
    green.fill(QColor(30, 200, 60));
    room->remote().value(QStringLiteral("s-a/screen-a"))->deliver(frameOfImage(green, 1));
    QImage image;
    EXPECT_TRUE(spinUntil([&] {
        image = window.grabWindow();
        return near(image.pixelColor(400, 300), QColor(30, 200, 60), 12);
    })) << "the shared screen is not on the stage";
    // The presenters' strip stands over the screen's right side: three tiles, one under the other.
    for (const int y : { 130, 250, 370 }) {
        EXPECT_TRUE(near(image.pixelColor(940, y), tile)) << y << ": " << image.pixelColor(940, y).name().toStdString();
    }
    EXPECT_TRUE(near(image.pixelColor(940, 520), QColor(30, 200, 60), 12)) << "the strip ends after three tiles";
    if (const QString folder = qEnvironmentVariable("LECTROVA_ROOM_PICTURES"); !folder.isEmpty()) {
        image.save(folder + QStringLiteral("/shared screen.png"));
    }
    view->setParentItem(nullptr);
    room->leave();
}

} // namespace
} // namespace lectrova::test
