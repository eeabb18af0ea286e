// The video panel over a share shows the staff's live video through the room's tiles: a pulled camera's pictures
// reach its tile, and each person keeps their tile (and its picture) while the roster changes around them.
#include "LectrovaMedia/Gst/GstSetup.h"
#include "LectrovaMedia/Video/ImageFrame.h"
#include "LectrovaMedia/Video/VideoFrame.h"
#include "RoomModelTestSupport.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace lectrova::test {
namespace {

using SharingVideosPictures = RoomModelTest;

QJsonArray cameraOf(const QString& id)
{
    return QJsonArray { track(QStringLiteral("s-") + id, QStringLiteral("cam-") + id) };
}

// The items under an item, all the way down (a repeater's tiles belong to the visual tree only).
void collect(QQuickItem* item, QList<QQuickItem*>& into)
{
    for (QQuickItem* child : item->childItems()) {
        into.append(child);
        collect(child, into);
    }
}

// The video item of each tile shown, by the participant its tile is for.
QHash<QString, QQuickItem*> tileVideos(QQuickWindow& window)
{
    QList<QQuickItem*> items;
    collect(window.contentItem(), items);
    QHash<QString, QQuickItem*> found;
    for (QQuickItem* item : std::as_const(items)) {
        if (item->objectName() == QLatin1String("tileVideo")) {
            found.insert(item->parentItem()->property("participantId").toString(), item);
        }
    }
    return found;
}

TEST_F(SharingVideosPictures, APulledCameraPlaysInItsTileWhichStaysWhileThePersonDoes)
{
    gst::ensureInitialised();
    auto room = makeRoom(ParticipantRole::host);
    const QJsonObject me = participant(QStringLiteral("me"), QStringLiteral("host"));
    const QJsonObject a = publisher(QStringLiteral("a"), cameraOf(QStringLiteral("a")));
    const QJsonObject watcher = participant(QStringLiteral("w"), QStringLiteral("attendee"));
    room->setState(syncedState(snapshotAs(QStringLiteral("host"), { me, a, watcher })));
    ASSERT_TRUE(spinUntil([&] { return room->remote().contains(QStringLiteral("s-a/cam-a")); }));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Window\nimport Lectrova.Share\n"
                      "Window { id: w; required property var room; width: 228; height: 700; color: \"black\"\n"
                      "  SharingVideos { room: w.room } }",
        QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(
        component.createWithInitialProperties({ { QStringLiteral("room"), QVariant::fromValue(room.get()) } })));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    window->show();

    QHash<QString, QQuickItem*> tiles = tileVideos(*window);
    ASSERT_EQ(tiles.keys().size(), 2) << "the host and the panelist, not the attendee";
    EXPECT_FALSE(tiles.value(QStringLiteral("me"))->isVisible()) << "no camera: the initials";
    QPointer<QQuickItem> video = tiles.value(QStringLiteral("a"));
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->isVisible());

    // A red picture from the panelist's camera shows in their tile, under the panel's header.
    QImage red(64, 36, QImage::Format_ARGB32);
    red.fill(QColor(220, 20, 20));
    room->remote().value(QStringLiteral("s-a/cam-a"))->deliver(frameOfImage(red, 1));
    const QPointF centre = video->mapToScene(QPointF(video->width() / 2, video->height() / 3));
    QColor seen;
    EXPECT_TRUE(spinUntil([&] {
        seen = window->grabWindow().pixelColor(centre.toPoint());
        return seen.red() > 180 && seen.green() < 60;
    })) << seen.name().toStdString();

    // The panel is moved by dragging it anywhere, its tiles included: a press on a tile starts the drag.
    QQuickItem* panel = window->contentItem()->childItems().value(0);
    ASSERT_NE(panel, nullptr);
    QSignalSpy dragged(panel, SIGNAL(dragStarted()));
    QTest::mousePress(window.get(), Qt::LeftButton, {}, centre.toPoint());
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre.toPoint());
    EXPECT_EQ(dragged.size(), 1);

    // Another panelist joins and the first one mutes: the first tile is the same item, its picture stays.
    const QJsonObject b = publisher(QStringLiteral("b"), cameraOf(QStringLiteral("b")));
    QJsonObject aMuted = a;
    aMuted.insert(QStringLiteral("isMuted"), true);
    room->setState(syncedState(snapshotAs(QStringLiteral("host"), { me, aMuted, b, watcher })));
    tiles = tileVideos(*window);
    EXPECT_EQ(tiles.keys().size(), 3);
    EXPECT_EQ(tiles.value(QStringLiteral("a")), video.data());

    // Only my picture: the others' tiles go.
    room->prefs().setShareVideoMode(1);
    EXPECT_TRUE(spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !video;
    }));
    EXPECT_EQ(tileVideos(*window).keys(), QList<QString> { QStringLiteral("me") });
    room->leave();
}

} // namespace
} // namespace lectrova::test
