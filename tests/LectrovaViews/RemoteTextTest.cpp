// Every view that shows a string from another person or the service, drawn with hostile values in every such
// string: each shows the characters as typed (no picture, bold, size or link made of them) and none of them makes
// the program fetch anything from the address they name. A plain listener on loopback counts the requests.
#include "Lectrova/AppModel/AppModel.h"
#include "Lectrova/RoomModel/RoomModel.h"
#include "Lectrova/Snapshots/SampleData.h"
#include "Lectrova/Snapshots/SampleRoom.h"
#include "Lectrova/Views/Room/RoomViewModel.h"
#include "LectrovaCore/Links/DeepLink.h"
#include "Lectrova/AppModel/JoinTicket.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextDocument>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The QML modules are linked statically, so each plugin is named here to keep it in the program
// and let the engine find its types. The macro declares symbols of its own and must stay outside
// any namespace.
Q_IMPORT_QML_PLUGIN(Lectrova_StylePlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_BoundPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_MainPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_RoomPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_PanesPlugin)
Q_IMPORT_QML_PLUGIN(Lectrova_PollsPlugin)

namespace lectrova::test {
namespace {

// Answers nothing; notes the path of every HTTP request that reaches it.
class Listener {
public:
    Listener()
    {
        // Port 0 lets the system pick a free port, so test runs side by side do not collide;
        // port() gives the real number once listen() has run.
        m_server.listen(QHostAddress::LocalHost, 0);
        // The handlers hold this. The QTcpServer member cannot be copied, so a Listener cannot be
        // copied or moved away from under them.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting connections, so all of them
            // are taken.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->readAll();
                    // The first line of a request such as "GET /title.png HTTP/1.1" splits into
                    // three words, and the second is the path. A line with fewer than two words is
                    // noted as "?", so even a malformed request shows up in the list.
                    const QList<QByteArray> words = head.left(head.indexOf('\r')).split(' ');
                    paths.append(words.size() > 1 ? QString::fromLatin1(words.at(1)) : QStringLiteral("?"));
                    // The empty 404 ends the exchange at once; the path has been noted by then,
                    // which is all the test needs.
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    // Closes only after the pending answer is written; the disconnected signal
                    // then deletes the socket.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

    // In order of arrival. The test compares the whole list at its end, so an unexpected entry
    // fails it.
    QStringList paths;

private:
    QTcpServer m_server;
};

// What another person could type as a name, a title, a question: a picture from the listener (quoted, as Qt's
// guessing format needs to fetch it, and bare), bold, a huge red font, an entity and a link, with `tag` to tell
// the strings apart. No double quote or backslash, so it sits in JSON as it is.
QString hostile(quint16 port, const QString& tag)
{
    const QString at = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    return QStringLiteral("<img src='%1%2.png'><b>%2</b><font size='7' color='red'>big</font> &amp; "
                          "<a href='%1%2-link'>go</a> <img src=%1%2-bare.png>")
        .arg(at, tag);
}

// The sample's people, titles and poll texts, each replaced by a hostile string of its own.
struct Hostile {
    explicit Hostile(quint16 listenerPort)
        : port(listenerPort)
    {
        // The left side must match the sample's text exactly: an entry that no longer occurs there
        // replaces nothing, and a view that must show its tag then fails. The two short words
        // carry their JSON quotes so that only a whole value matches, not a part of a longer text.
        const QList<std::pair<QString, QString>> sample {
            { QStringLiteral("Grow your coaching business in 2027"), QStringLiteral("title") },
            { QStringLiteral("Owen Blake"), QStringLiteral("cohost") },
            { QStringLiteral("Lila Chen"), QStringLiteral("panelist") },
            { QStringLiteral("Felix Grant"), QStringLiteral("felix") },
            { QStringLiteral("Sofia Reyes"), QStringLiteral("sofia") },
            { QStringLiteral("Noah Park"), QStringLiteral("guest") },
            { QStringLiteral("Which topic next?"), QStringLiteral("poll") },
            { QStringLiteral("\"Funnels\""), QStringLiteral("option") },
            { QStringLiteral("\"Ivo\""), QStringLiteral("voter") },
            { QStringLiteral("Can you hear me?"), QStringLiteral("earlier") },
            { QStringLiteral("How do you price a group coaching programme?"), QStringLiteral("question") },
            { QStringLiteral("Is there a replay?"), QStringLiteral("draft") },
        };
        for (const auto& [text, tag] : sample) {
            const bool quoted = text.startsWith(QLatin1Char('"'));
            // An entry matched with its quotes gets them back, otherwise the event would no longer
            // be valid JSON.
            replacements.append({ text, quoted ? QLatin1Char('"') + of(tag) + QLatin1Char('"') : of(tag) });
        }
    }

    [[nodiscard]] QString of(const QString& tag) const { return hostile(port, tag); }
    // Works on the raw JSON before it is parsed. Every occurrence is replaced, so a person carries
    // the same hostile name as participant and as sender.
    [[nodiscard]] QByteArray event(const QByteArray& sample) const
    {
        QString text = QString::fromUtf8(sample);
        for (const auto& [from, to] : replacements) {
            text.replace(from, to);
        }
        return text.toUtf8();
    }

    quint16 port;
    QList<std::pair<QString, QString>> replacements;
};

// What a text item shows: its text as it is when drawn as plain text, else what the markup leaves of it.
QString shownText(QObject* item)
{
    const QString text = item->property("text").toString();
    const int format = item->property("textFormat").toInt();
    // For plain text the property is what the user sees. Any other format goes through
    // QTextDocument, which drops tags and decodes entities: "<b>a</b> &amp;amp;" would come out as
    // "a &amp;". A hostile string drawn as markup therefore no longer matches its literal, while a
    // properly escaped one does.
    if (format == 0 /* PlainText */) {
        return text;
    }
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

bool isText(QObject* object)
{
    // Compares class names, so Qt's private headers are not needed. Derived types such as Label
    // and TextArea match too; TextInput does not.
    return object->inherits("QQuickText") || object->inherits("QQuickTextEdit");
}

void collect(QQuickItem* item, QList<QObject*>& texts)
{
    if (isText(item)) {
        texts.append(item);
    }
    // Follows the visual tree, not QObject ownership, and includes items that are hidden at the
    // moment.
    for (QQuickItem* child : item->childItems()) {
        collect(child, texts);
    }
}

struct View {
    const char* name;
    QString file; // under qrc:/qt/qml/Lectrova/
    QSize size;
    // Runs after the sample data is in place and before the view is created, so it can override
    // the models and add initial properties.
    std::function<void(AppModel&, RoomModel&, const Hostile&, QVariantMap&)> prepare;
    // May be empty; the view must then still load and draw, but no string is demanded of it.
    QStringList shows; // tags whose strings the view must show
};

class RemoteText : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Collects the QML warnings from every view made by this engine; the test ends by
        // requiring that there were none.
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& found) {
            for (const QQmlError& error : found) {
                warnings.append(error.toString());
            }
        });
    }

    // A room of the sample webinar whose every remote string is hostile.
    std::shared_ptr<RoomModel> hostileRoom(const Hostile& h)
    {
        JoinInfo info = SampleData::joinInfo(QDateTime::currentDateTimeUtc());
        // The title is set in the struct because it does not come through the events, where
        // h.event() replaces the other strings.
        info.webinar.title = h.of(QStringLiteral("title"));
        auto room = SampleRoom::make(info);
        SampleRoom::feed(*room, h.event(SampleData::roomSync()));
        for (const QByteArray& event : SampleData::paneEvents() + SampleData::pollEvents()) {
            SampleRoom::feed(*room, h.event(event));
        }
        // The caption has no counterpart in the sample, so its text is inserted by hand. That
        // leaves valid JSON because hostile strings hold no double quote; event() then swaps the
        // sender's name as well.
        SampleRoom::feed(*room,
            h.event(QStringLiteral(R"({"type":"caption","senderId":"p1","senderName":"Owen Blake","text":"%1"})")
                        .arg(h.of(QStringLiteral("caption")))
                        .toUtf8()));
        return room;
    }

    QQmlEngine engine;
    QStringList warnings;
    Listener listener;
};

TEST_F(RemoteText, EveryViewShowsHostileStringsAsTypedAndFetchesNothing)
{
    // The port goes into every hostile address, so the listener must already be listening; its
    // constructor has seen to that.
    const Hostile h(listener.port());
    // QML gets a bare pointer to the room; the shared pointer in the loop below keeps the room
    // alive while the view exists.
    const auto withRoom = [](AppModel&, RoomModel& room, const Hostile&, QVariantMap& properties) {
        properties.insert(QStringLiteral("room"), QVariant::fromValue(&room));
    };
    const auto withRoomAndView = [](AppModel& app, RoomModel& room, const Hostile&, QVariantMap& properties) {
        auto* view = new RoomViewModel(&app);
        view->setRoom(&room);
        properties.insert(QStringLiteral("room"), QVariant::fromValue(&room));
        properties.insert(QStringLiteral("view"), QVariant::fromValue(view));
    };
    const View views[] = {
        { "the room: top bar, stage tiles, captions", QStringLiteral("Room/RoomView.qml"), QSize(1120, 720), withRoom,
            { QStringLiteral("title"), QStringLiteral("cohost") } },
        { "the people pane", QStringLiteral("Panes/PeoplePane.qml"), QSize(320, 640), withRoomAndView,
            { QStringLiteral("felix"), QStringLiteral("sofia"), QStringLiteral("guest"), QStringLiteral("cohost") } },
        { "the chat pane", QStringLiteral("Panes/ChatPane.qml"), QSize(320, 640), withRoomAndView,
            { QStringLiteral("felix"), QStringLiteral("sofia"), QStringLiteral("draft") } },
        { "the questions pane", QStringLiteral("Panes/QnaPane.qml"), QSize(320, 640), withRoomAndView,
            { QStringLiteral("felix"), QStringLiteral("question") } },
        { "the polls pane", QStringLiteral("Polls/PollPane.qml"), QSize(320, 640), withRoom,
            { QStringLiteral("poll"), QStringLiteral("option") } },
        { "the top bar's pieces", QStringLiteral("Room/TopBarPieces.qml"), QSize(360, 48), withRoomAndView, {} },
        { "a confirmation that names a participant", QStringLiteral("Room/ControlBar.qml"), QSize(1120, 520),
            [](AppModel& app, RoomModel& room, const Hostile& h, QVariantMap& properties) {
                auto* view = new RoomViewModel(&app);
                view->setRoom(&room);
                // Emitted by hand, and only after setRoom, so the view model already has its room
                // when the request to remove someone comes.
                Q_EMIT room.requestRemove(QStringLiteral("a1"), h.of(QStringLiteral("removed")));
                properties.insert(QStringLiteral("room"), QVariant::fromValue(&room));
                properties.insert(QStringLiteral("view"), QVariant::fromValue(view));
            },
            { QStringLiteral("removed") } },
        { "the pre-join screen", QStringLiteral("Room/PreJoinView.qml"), QSize(1120, 720),
            [](AppModel& app, RoomModel&, const Hostile& h, QVariantMap&) {
                JoinInfo info = SampleData::joinInfo(QDateTime::currentDateTimeUtc());
                info.webinar.title = h.of(QStringLiteral("title"));
                // This view takes its title from the ticket in the app model, so the room and the
                // extra properties stay unused.
                app.setTicket(JoinTicket::make(info, DeepLink::host(QStringLiteral("w1"))));
            },
            { QStringLiteral("title") } },
        { "the home list", QStringLiteral("Main/ShellView.qml"), QSize(1120, 720),
            [](AppModel& app, RoomModel&, const Hostile& h, QVariantMap&) {
                QList<WebinarListItem> list = SampleData::webinars(QDateTime::currentDateTimeUtc());
                list[0].title = h.of(QStringLiteral("title"));
                // Needs at least two sample webinars; the two tags differ so that each title is
                // looked for separately.
                list[1].title = h.of(QStringLiteral("later"));
                app.setWebinars(list);
            },
            { QStringLiteral("title"), QStringLiteral("later") } },
        { "a notice that names someone", QStringLiteral("Main/RootView.qml"), QSize(1120, 720),
            [](AppModel& app, RoomModel&, const Hostile& h, QVariantMap&) {
                app.setNotice(h.of(QStringLiteral("notice")));
            },
            { QStringLiteral("notice") } },
    };

    // When set, names a folder that receives a picture of each view, for looking at by eye; the
    // checks do not depend on it.
    const QString pictures = qEnvironmentVariable("LECTROVA_REMOTE_TEXT_PICTURES");
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        // Each view gets its own app and room, so a notice or ticket set for one cannot show in
        // the next. The engine and the listener are shared, and the final checks cover all views
        // together.
        AppModel app;
        app.setPhase(AppModel::Phase::SignedIn);
        app.setUser(SampleData::user());
        app.setWebinars(SampleData::webinars(QDateTime::currentDateTimeUtc()));
        const auto room = hostileRoom(h);
        QVariantMap properties { { QStringLiteral("app"), QVariant::fromValue(&app) } };
        v.prepare(app, *room, h, properties);

        QQuickWindow window;
        window.resize(v.size);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Lectrova/") + v.file));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        // A view takes the properties it declares; the others are left out.
        QVariantMap taken;
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            taken.insert(it.key(), it.value());
        }
        // The visual parent set below does not own the item; this pointer does. Declared after the
        // window, the app and the room, it is destroyed before them.
        std::unique_ptr<QObject> made(component.createWithInitialProperties(taken));
        auto* item = qobject_cast<QQuickItem*>(made.get());
        // Null when the creation failed and also when the root of the file is not an Item.
        ASSERT_NE(item, nullptr) << component.errorString().toStdString();
        item->setParentItem(window.contentItem());
        item->setSize(v.size);
        window.show();

        // Every string the view must show is there, as typed, once it has drawn.
        QList<QObject*> texts;
        const auto showsAll = [&] {
            // spinUntil calls this repeatedly while views still create and drop items, so the
            // pointers of an earlier pass must not be kept.
            texts.clear();
            // Starts at the window's content and not at the view, so that popups, which Qt places
            // in an overlay beside it, are searched too.
            collect(window.contentItem(), texts);
            for (const QString& tag : v.shows) {
                const QString literal = h.of(tag);
                // The literal may sit inside a longer text, such as a name with a label after it.
                const bool found = std::any_of(
                    texts.begin(), texts.end(), [&](QObject* t) { return shownText(t).contains(literal); });
                if (!found) {
                    return false;
                }
            }
            // Grabbing makes the window render, which is when a picture in a text would be laid
            // out; a null image means it has not drawn yet, and the wait goes on.
            return !window.grabWindow().isNull();
        };
        EXPECT_TRUE(spinUntil(showsAll, std::chrono::seconds(20)));
        // No text item anywhere takes the hostile strings as markup.
        int hostileTexts = 0;
        for (QObject* t : texts) {
            const QString text = t->property("text").toString();
            // Matches the unescaped start of a hostile string, also for tags that the view does
            // not list. A label that escapes its input holds "&lt;img" instead and is rightly
            // passed over, since it may be drawn as markup.
            if (text.contains(QLatin1String("<img src='http://127.0.0.1"))) {
                ++hostileTexts;
                EXPECT_EQ(t->property("textFormat").toInt(), 0)
                    << "drawn as markup: " << text.toStdString() << " in " << t->metaObject()->className();
            }
        }
        // Keeps the loop above from passing just because no text item held a hostile string.
        if (!v.shows.isEmpty()) {
            EXPECT_GT(hostileTexts, 0);
        }
        if (!pictures.isEmpty()) {
            QDir().mkpath(pictures);
            window.grabWindow().save(
                QDir(pictures).filePath(QString::fromLatin1(v.name).replace(QLatin1Char(' '), QLatin1Char('-'))
                    + QStringLiteral(".png")));
        }
    }

    // The lines that mix styles (poll sets' questions and typed answers) escape every piece from outside.
    {
        QQmlComponent markup(&engine);
        // The name appears once inside the bold part and once after it, so escaping is tried in
        // both places.
        markup.setData("import Lectrova.Controls\nMarkupLabel {\n    property string name\n"
                       "    text: \"<b>\" + Markup.escaped(name) + \"</b>: \" + Markup.escaped(name)\n}\n",
            QUrl(QStringLiteral("qrc:/remote-text/Markup.qml")));
        QQuickWindow window;
        window.resize(600, 100);
        // The line break is part of the test: HTML folds a bare newline into a blank, so escaped()
        // has to turn it into a break that survives.
        std::unique_ptr<QObject> made(markup.createWithInitialProperties(
            { { QStringLiteral("name"), h.of(QStringLiteral("set")) + QStringLiteral("\nline two") } }));
        ASSERT_NE(made, nullptr) << markup.errorString().toStdString();
        qobject_cast<QQuickItem*>(made.get())->setParentItem(window.contentItem());
        window.show();
        EXPECT_FALSE(window.grabWindow().isNull());
        const QString name = h.of(QStringLiteral("set"));
        // The bold tags and nothing else may vanish: the name with its second line, then ": ",
        // then the same again. An unescaped name would lose its tags here and differ.
        EXPECT_EQ(shownText(made.get()),
            name + QStringLiteral("\nline two: ") + name + QStringLiteral("\nline two"));
    }

    // A text in Qt's guessing format does fetch such a picture: once its request arrives, any fetch the views had
    // started would have arrived too.
    QQmlComponent control(&engine);
    // No textFormat is set, so Qt guesses from the content and takes this as markup. Without this
    // request an empty list could also mean that the listener never worked.
    control.setData(QStringLiteral("import QtQuick\nText { text: \"<img src='http://127.0.0.1:%1/control.png'>\" }")
                        .arg(listener.port())
                        .toUtf8(),
        QUrl());
    QQuickWindow window;
    window.resize(100, 100);
    std::unique_ptr<QObject> made(control.create());
    qobject_cast<QQuickItem*>(made.get())->setParentItem(window.contentItem());
    window.show();
    (void)window.grabWindow();
    ASSERT_TRUE(spinUntil([&] { return listener.paths.contains(QStringLiteral("/control.png")); }))
        << "the listener heard nothing at all: " << listener.paths.join(QLatin1Char(' ')).toStdString();
    // Exactly one entry: a path such as "/title.png" from any view above would stand beside it and
    // fail the comparison.
    EXPECT_EQ(listener.paths, QStringList { QStringLiteral("/control.png") });
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace lectrova::test
