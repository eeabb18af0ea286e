#pragma once

// Rooms on the stand-in room server for the views' tests: each test has a webinar of its own on one server the
// suite shares, enters it as any participant through a real room model, and loads views in its own QML engine
// whose warnings it keeps.
#include "RoomModelTestSupport.h"

#include "LectrovaCore/RoomSocketTestSupport.h"

#include <QQmlEngine>
#include <QUuid>

#include <gtest/gtest.h>

namespace lectrova::test {

class RoomsOnServer : public RoomModelTest {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<DevServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        RoomModelTest::SetUp();
        ASSERT_TRUE(s_server->isRunning()) << s_server->errorText().toStdString();
        m_webinar = QStringLiteral("w-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& found) {
            for (const QQmlError& e : found) {
                warnings.append(e.toString());
            }
        });
    }

    void TearDown() override
    {
        for (const auto& room : rooms) {
            room->leave();
        }
        RoomModelTest::TearDown();
    }

    // A test-control route for this test's webinar.
    QJsonObject control(const QString& route, QJsonObject body = {})
    {
        body.insert(QStringLiteral("webinarId"), m_webinar);
        return s_server->control(QStringLiteral("rooms/") + route, body);
    }

    // A room model of the given participant, connected and joined (or in the waiting room).
    std::shared_ptr<RoomModel> enter(const QString& id, const QString& name, ParticipantRole role, bool waiting = false)
    {
        const QString token = QStringLiteral("rt-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        control(QStringLiteral("grant"),
            { { QStringLiteral("token"), token }, { QStringLiteral("participantId"), id },
                { QStringLiteral("name"), name }, { QStringLiteral("role"), jsonText(role) },
                { QStringLiteral("waiting"), waiting } });
        RoomServices services;
        services.media = host.factory();
        services.surfaces = surfaces;
        services.socketTimings = quickTimings();
        services.prefs = prefs;
        JoinInfo info = joinInfo(role, token);
        info.webinar.id = m_webinar;
        info.participant.id = id;
        info.roomsUrl = s_server->baseUrl().toString();
        auto room = RoomModel::create(info, name, DeepLink::join(QStringLiteral("x")), {}, services);
        room->connect(*roomSocketURL(info.roomsUrl, m_webinar), token);
        EXPECT_TRUE(spinUntil([&] { return room->joined(); }));
        rooms.push_back(room);
        return room;
    }

    static inline std::unique_ptr<DevServer> s_server;
    QString m_webinar;
    std::vector<std::shared_ptr<RoomModel>> rooms;
    QQmlEngine engine;
    QStringList warnings;
};

} // namespace lectrova::test
