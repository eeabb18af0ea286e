/*
 * Holds the fixed tables and small decisions behind the settings page to exact values. The rules
 * are free functions compared with tables of cases, so no window, device or settings file is
 * needed. The section is the common thread: its enum value is its sidebar row, its title finds it
 * again, and it decides whether a camera or microphone may run. Stored values are looked up in
 * option and device lists, and one without a match is reported as such rather than replaced.
 */
#include "Lectrova/Presenters/Settings/SettingsRules.h"

#include <gtest/gtest.h>

using namespace lectrova;
using namespace lectrova::SettingsRules;

TEST(SettingsRules, SectionsInSidebarOrderWithTheirLook)
{
    struct Row {
        Section section;
        const char* title;
        const char* symbol;
        int spacing;
        int maxWidth;
    };
    const Row rows[] = {
        { Section::general, "General", "gearshape", 18, 0 },
        { Section::video, "Video", "video", 18, 0 },
        { Section::audio, "Audio", "headphones", 18, 0 },
        { Section::background, "Background & effects", "person.crop.rectangle", 16, 0 },
        { Section::share, "Share Screen", "rectangle.on.rectangle", 18, 0 },
        { Section::recording, "Recording", "record.circle", 18, 0 },
        { Section::shortcuts, "Keyboard shortcuts", "keyboard", 0, 460 },
    };
    ASSERT_EQ(sections().size(), int(std::size(rows)));
    for (int i = 0; i < sections().size(); ++i) {
        const SectionLook& seen = sections().at(i);
        SCOPED_TRACE(rows[i].title);
        EXPECT_EQ(seen.section, rows[i].section);
        // Since the enum value doubles as the row index, inserting or moving a section means
        // changing the enum and the list together.
        EXPECT_EQ(int(seen.section), i) << "a section's row is its place in the sidebar";
        EXPECT_EQ(seen.title, QString::fromUtf8(rows[i].title));
        EXPECT_EQ(seen.symbol, QString::fromLatin1(rows[i].symbol));
        EXPECT_EQ(seen.spacing, rows[i].spacing);
        EXPECT_EQ(seen.maxWidth, rows[i].maxWidth);
    }
}

TEST(SettingsRules, ASectionIsNamedByItsExactTitle)
{
    const struct {
        const char* title;
        std::optional<Section> section;
    } cases[] = {
        { "General", Section::general },
        { "Background & effects", Section::background },
        { "Keyboard shortcuts", Section::shortcuts },
        { "general", std::nullopt },
        { "General ", std::nullopt },
        { "Background", std::nullopt },
        { "", std::nullopt },
    };
    // The match is on the whole title, so another case, a trailing space or a shortened title
    // finds nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(sectionNamed(QString::fromUtf8(c.title)), c.section) << c.title;
    }
}

TEST(SettingsRules, DevicesRunOnlyInDeviceSectionsOfALivePageWithoutARoom)
{
    // A default DeviceWish asks for nothing. The first flag is set in both wishes below, the
    // second just for the camera and the third just for the microphone, so no case asks for both
    // devices.
    const DeviceWish off;
    const DeviceWish camera { true, true, false };
    const DeviceWish microphone { true, false, true };
    const struct {
        bool live;
        bool shown;
        bool room;
        Section section;
        DeviceWish wish;
    } cases[] = {
        { true, true, false, Section::video, camera },
        { true, true, false, Section::background, camera },
        { true, true, false, Section::audio, microphone },
        { true, true, false, Section::general, off },
        { true, true, false, Section::share, off },
        { true, true, false, Section::recording, off },
        { true, true, false, Section::shortcuts, off },
        // A webinar holds the devices.
        { true, true, true, Section::video, off },
        { true, true, true, Section::audio, off },
        // The snapshot mode's page never opens a device.
        { false, true, false, Section::video, off },
        { false, true, false, Section::audio, off },
        // A page that went away.
        { true, false, false, Section::video, off },
        { true, false, false, Section::audio, off },
    };
    for (const auto& c : cases) {
        // Live, shown and no room must all hold before the section counts: video gives the camera,
        // but the same section with a room gives off.
        EXPECT_EQ(deviceWish(c.live, c.shown, c.room, c.section), c.wish)
            << "live " << c.live << " shown " << c.shown << " room " << c.room << " section " << int(c.section);
    }
}

TEST(SettingsRules, PreviewFrontTakesTheFirstThatApplies)
{
    // The order of precedence is room, then denied access, then the number of cameras. With room
    // and denied both true the answer is inRoom; without the room it is cameraDenied, even when
    // two cameras were found.
    const struct {
        bool room;
        bool denied;
        int cameras;
        PreviewFront front;
        const char* text;
    } cases[] = {
        { true, true, 2, PreviewFront::inRoom,
            "The preview is off while you are in a webinar.\nChanges apply to your live video at once." },
        { true, false, 0, PreviewFront::inRoom,
            "The preview is off while you are in a webinar.\nChanges apply to your live video at once." },
        { false, true, 2, PreviewFront::cameraDenied, "Camera access is off for Lectrova" },
        { false, true, 0, PreviewFront::cameraDenied, "Camera access is off for Lectrova" },
        { false, false, 1, PreviewFront::picture, "" },
        { false, false, 0, PreviewFront::noCamera, "No camera found" },
    };
    for (const auto& c : cases) {
        const PreviewFront front = previewFront(c.room, c.denied, c.cameras);
        EXPECT_EQ(front, c.front) << c.room << c.denied << c.cameras;
        // The text depends on the front alone, and picture, the one front with a preview to look
        // at, has none.
        EXPECT_EQ(previewText(front), QString::fromUtf8(c.text));
    }
}

TEST(SettingsRules, MicrophoneNote)
{
    // The first flag is the webinar and the second denied access; with both set, the webinar's
    // note wins.
    EXPECT_EQ(microphoneNote(true, true),
        QStringLiteral("To change the microphone during a webinar, use the arrow next to the microphone button."));
    EXPECT_EQ(microphoneNote(false, true), QStringLiteral("Microphone access is off for Lectrova."));
    EXPECT_EQ(microphoneNote(false, false), QStringLiteral("Speak: the bar should move."));
}

TEST(SettingsRules, SpeakerTestPlaysOnTheFirstSpeakerWithTheStoredName)
{
    // The stored value is a speaker's name, not its id, so two devices called USB Audio cannot be
    // told apart and the earlier one, sink-a, is taken.
    const QList<Speaker> speakers { { QStringLiteral("sink-a"), QStringLiteral("USB Audio") },
        { QStringLiteral("sink-b"), QStringLiteral("Built-in") },
        { QStringLiteral("sink-c"), QStringLiteral("USB Audio") } };
    const struct {
        const char* stored;
        std::optional<QString> device;
    } cases[] = {
        { "", std::nullopt }, // the system's output
        { "Built-in", QStringLiteral("sink-b") },
        { "USB Audio", QStringLiteral("sink-a") }, // two of that name: the first in the list
        { "Unplugged", std::nullopt },
        { "usb audio", std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(speakerDevice(speakers, QString::fromUtf8(c.stored)), c.device) << c.stored;
    }
    EXPECT_EQ(speakerDevice({}, QStringLiteral("Built-in")), std::nullopt);
}

TEST(SettingsRules, FrameRateOptionsAndTheRowOfAStoredValue)
{
    const QList<Option>& options = frameRates();
    // The loop and the rows expected further down rely on exactly five options in rising order, so
    // adding a rate shifts the later indexes.
    ASSERT_EQ(options.size(), 5);
    const int rates[] = { 5, 10, 15, 24, 30 };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(options.at(i).label, QString::number(rates[i]) + QStringLiteral(" frames a second"));
        EXPECT_EQ(options.at(i).value, QVariant(rates[i]));
    }
    // The row is the position in the list: 15 is at index 2, after 5 and 10. The text 24 has to
    // match the number 24, or a rate read back from the file would select no row. A rate such as
    // 12 gives -1 instead of the nearest row, and so does an unset value.
    const struct {
        QVariant stored;
        int row;
    } cases[] = {
        { QVariant(15), 2 },
        { QVariant(30), 4 },
        { QVariant(QStringLiteral("24")), 3 }, // as the settings file gives it back
        { QVariant(12), -1 }, // no option: left alone
        { QVariant(), -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(optionIndex(options, c.stored), c.row) << c.stored.toString().toStdString();
    }
}

TEST(SettingsRules, OpeningLayoutsOfferSpeakerAndGalleryOnly)
{
    const QList<Option>& options = layouts();
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options.at(0).label, QStringLiteral("Speaker view"));
    EXPECT_EQ(options.at(0).value, QVariant(QStringLiteral("speaker")));
    EXPECT_EQ(options.at(1).label, QStringLiteral("Gallery view"));
    EXPECT_EQ(options.at(1).value, QVariant(QStringLiteral("gallery")));
    EXPECT_EQ(optionIndex(options, QStringLiteral("gallery")), 1);
    // A stored spotlight selects no row here, although RoomViewState::starting passes such names
    // on unchanged.
    EXPECT_EQ(optionIndex(options, QStringLiteral("spotlight")), -1);
}

TEST(SettingsRules, AccountValues)
{
    EXPECT_EQ(signedInAs(QStringLiteral("tara@example.com")), QStringLiteral("tara@example.com"));
    EXPECT_EQ(signedInAs(std::nullopt), QStringLiteral("Not signed in"));
    // Just the host is kept: scheme, port 8443 and path are dropped. A URL without a host gives an
    // empty string.
    EXPECT_EQ(
        serverName(QUrl(QStringLiteral("https://api.lectrova.test:8443/v1"))), QStringLiteral("api.lectrova.test"));
    EXPECT_EQ(serverName(QUrl(QStringLiteral("/relative"))), QString());
    EXPECT_EQ(serverName(QUrl()), QString());
    EXPECT_EQ(versionText(QStringLiteral("0.1.0")), QStringLiteral("0.1.0"));
    EXPECT_EQ(versionText(QString()), QStringLiteral("dev"));
}

TEST(SettingsRules, ShortcutListIsTheRoomKeysThenTheMenuCommands)
{
    const QList<Shortcut> list = shortcuts();
    // Order is part of the check: the five Alt keys used in a room come first, then the two Ctrl
    // commands.
    const std::pair<const char*, const char*> expected[] = {
        { "Mute or unmute my microphone", "Alt+A" },
        { "Start or stop my video", "Alt+V" },
        { "Share or stop sharing", "Alt+S" },
        { "Show or hide chat", "Alt+H" },
        { "Raise or lower my hand", "Alt+Y" },
        { "Refresh my webinars", "Ctrl+R" },
        { "Settings", "Ctrl+," },
    };
    ASSERT_EQ(list.size(), int(std::size(expected)));
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.at(i).description, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(list.at(i).keys, QString::fromLatin1(expected[i].second));
    }
}

TEST(SettingsRules, BackgroundAfterImportAndRemove)
{
    const QString a = QStringLiteral("file:a.jpg");
    const QString b = QStringLiteral("file:b.jpg");
    const struct {
        const char* what;
        QString current;
        QList<std::optional<QString>> imported;
        QString chosen;
    } imports[] = {
        { "the last that imported, in the chosen order", QStringLiteral("none"), { a, b }, b },
        { "a failed last file leaves the one before", QStringLiteral("blur"), { a, std::nullopt }, a },
        { "nothing imported keeps the choice", QStringLiteral("blur"), { std::nullopt, std::nullopt },
            QStringLiteral("blur") },
        { "nothing chosen keeps the choice", QStringLiteral("preset:Warm"), {}, QStringLiteral("preset:Warm") },
    };
    // The last entry that holds a value wins: a then b gives b, a then a failure gives a. If all
    // failed or the list is empty, the current choice stays.
    for (const auto& c : imports) {
        EXPECT_EQ(backgroundAfterImport(c.current, c.imported), c.chosen) << c.what;
    }
    // The first argument is the current choice and the second the file removed. Removing the
    // picture in use falls back to none, while removing a leaves b or blur in place.
    EXPECT_EQ(backgroundAfterRemove(a, a), QStringLiteral("none"));
    EXPECT_EQ(backgroundAfterRemove(b, a), b);
    EXPECT_EQ(backgroundAfterRemove(QStringLiteral("blur"), a), QStringLiteral("blur"));

    EXPECT_TRUE(removable(a));
    EXPECT_FALSE(removable(QStringLiteral("preset:Warm")));
    EXPECT_FALSE(removable(QStringLiteral("blur")));
    EXPECT_FALSE(removable(QStringLiteral("none")));
}

TEST(SettingsRules, OnlyVideoAndBackgroundShowTheCamera)
{
    // The loop runs over sections(), so a new section is covered without a new case. The two named
    // here are also the ones for which deviceWish asks for the camera.
    for (const SectionLook& look : sections()) {
        EXPECT_EQ(usesCamera(look.section), look.section == Section::video || look.section == Section::background)
            << look.title.toStdString();
    }
}
