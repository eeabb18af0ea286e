/*
 * Answers the settings page's questions from the values passed in: which sections there are, which
 * devices to open, what to say and which picker row is selected. The section table drives look and
 * sectionNamed, so a sidebar title can be turned into a section and that section into its layout.
 * The section shown then decides the devices, while previewFront reduces the camera's situation to
 * one state that previewText puts into words. The lists handed out by reference are built on first
 * use and never change afterwards, so callers may hold on to them.
 */
#include "Lectrova/Presenters/Settings/SettingsRules.h"

#include "Lectrova/Presenters/Room/RoomShortcuts.h"

namespace lectrova::SettingsRules {

const QList<SectionLook>& sections()
{
    // look reads this table by position, so the rows must stay in the order of the Section enum,
    // with one row for each value.
    static const QList<SectionLook> table {
        { Section::general, QStringLiteral("General"), QStringLiteral("gearshape"), 18, 0 },
        { Section::video, QStringLiteral("Video"), QStringLiteral("video"), 18, 0 },
        { Section::audio, QStringLiteral("Audio"), QStringLiteral("headphones"), 18, 0 },
        { Section::background, QStringLiteral("Background & effects"), QStringLiteral("person.crop.rectangle"), 16, 0 },
        { Section::share, QStringLiteral("Share Screen"), QStringLiteral("rectangle.on.rectangle"), 18, 0 },
        { Section::recording, QStringLiteral("Recording"), QStringLiteral("record.circle"), 18, 0 },
        { Section::shortcuts, QStringLiteral("Keyboard shortcuts"), QStringLiteral("keyboard"), 0, 460 },
    };
    return table;
}

const SectionLook& look(Section section)
{
    // The enum's number is the row: Section::audio is 2 and reads the third entry. A section added
    // to the enum without a row here would index past the end.
    return sections().at(int(section));
}

std::optional<Section> sectionNamed(const QString& title)
{
    for (const SectionLook& entry : sections()) {
        // QString's == compares exactly, so "video" does not find "Video".
        if (entry.title == title) {
            return entry.section;
        }
    }
    return std::nullopt;
}

bool usesCamera(Section section)
{
    return section == Section::video || section == Section::background;
}

DeviceWish deviceWish(bool live, bool shown, bool roomOpen, Section section)
{
    const bool microphone = section == Section::audio;
    // Each closed case returns the same default value, with all three flags false, so two closed
    // wishes compare equal whatever the reason. With a live, shown page and no room, background
    // gives run and camera, audio gives run and microphone, and general gives nothing.
    if (!live || !shown || roomOpen || !(usesCamera(section) || microphone)) {
        return {};
    }
    return { true, usesCamera(section), microphone };
}

PreviewFront previewFront(bool roomOpen, bool cameraDenied, int cameras)
{
    // The order of the tests is the priority: an open room hides a denied camera, and a denial
    // hides the camera count, so a denied camera with a count of 0 reads as denied and not as
    // missing.
    if (roomOpen) {
        return PreviewFront::inRoom;
    }
    if (cameraDenied) {
        return PreviewFront::cameraDenied;
    }
    return cameras > 0 ? PreviewFront::picture : PreviewFront::noCamera;
}

QString previewText(PreviewFront front)
{
    switch (front) {
    case PreviewFront::inRoom:
        return QStringLiteral(
            "The preview is off while you are in a webinar.\nChanges apply to your live video at once.");
    case PreviewFront::cameraDenied: return QStringLiteral("Camera access is off for Lectrova");
    case PreviewFront::picture: return {};
    case PreviewFront::noCamera: return QStringLiteral("No camera found");
    }
    // Reached only by a value outside the enum. The switch has no default, which lets the compiler
    // warn when a new front has no text.
    return {};
}

QString microphoneNote(bool roomOpen, bool micDenied)
{
    // The room comes first here too: during a webinar the note points to the room's own control
    // even when access is denied.
    if (roomOpen) {
        return QStringLiteral(
            "To change the microphone during a webinar, use the arrow next to the microphone button.");
    }
    return micDenied ? QStringLiteral("Microphone access is off for Lectrova.")
                     : QStringLiteral("Speak: the bar should move.");
}

std::optional<QString> speakerDevice(const QList<Speaker>& speakers, const QString& storedName)
{
    // Without this test an empty stored name would match a listed speaker whose own name is empty.
    if (storedName.isEmpty()) {
        return std::nullopt;
    }
    for (const Speaker& speaker : speakers) {
        if (speaker.name == storedName) {
            return speaker.uid;
        }
    }
    return std::nullopt;
}

const QList<Option>& frameRates()
{
    // The lambda runs once, on the first call. Label and value come from the same number, so they
    // cannot drift apart.
    static const QList<Option> options = [] {
        QList<Option> made;
        for (const int fps : { 5, 10, 15, 24, 30 }) {
            made.append({ QString::number(fps) + QStringLiteral(" frames a second"), fps });
        }
        return made;
    }();
    return options;
}

const QList<Option>& layouts()
{
    static const QList<Option> options {
        { QStringLiteral("Speaker view"), QStringLiteral("speaker") },
        { QStringLiteral("Gallery view"), QStringLiteral("gallery") },
    };
    return options;
}

int optionIndex(const QList<Option>& options, const QVariant& stored)
{
    // An invalid variant turns into empty text, which would match an option whose value is empty
    // text, so it is ruled out before the comparison.
    if (!stored.isValid()) {
        return -1;
    }
    // The settings file gives numbers back as text: compare as text.
    const QString text = stored.toString();
    for (int row = 0; row < options.size(); ++row) {
        // Both sides become text, so a stored "15" finds the integer 15 in frameRates at row 2.
        if (options.at(row).value.toString() == text) {
            return row;
        }
    }
    return -1;
}

QString signedInAs(const std::optional<QString>& email)
{
    // Only a missing address reads as signed out; an address that is present but empty is returned
    // as it is.
    return email ? *email : QStringLiteral("Not signed in");
}

QString serverName(const QUrl& api)
{
    // Keeps the host alone, without scheme, port or path; a URL that has no host gives empty text.
    return api.host();
}

QString versionText(const QString& built)
{
    return built.isEmpty() ? QStringLiteral("dev") : built;
}

QList<Shortcut> shortcuts()
{
    using Action = RoomShortcuts::Action;
    // The room's keys are asked from RoomShortcuts, so they follow a change there. The last two
    // are written out and have to be changed by hand along with the commands they describe.
    return {
        { QStringLiteral("Mute or unmute my microphone"), RoomShortcuts::keyText(Action::microphone) },
        { QStringLiteral("Start or stop my video"), RoomShortcuts::keyText(Action::camera) },
        { QStringLiteral("Share or stop sharing"), RoomShortcuts::keyText(Action::share) },
        { QStringLiteral("Show or hide chat"), RoomShortcuts::keyText(Action::chat) },
        { QStringLiteral("Raise or lower my hand"), RoomShortcuts::keyText(Action::hand) },
        { QStringLiteral("Refresh my webinars"), QStringLiteral("Ctrl+R") },
        { QStringLiteral("Settings"), QStringLiteral("Ctrl+,") },
    };
}

QString backgroundAfterImport(const QString& current, const QList<std::optional<QString>>& imported)
{
    QString chosen = current;
    for (const std::optional<QString>& id : imported) {
        if (id) {
            // Later ids overwrite earlier ones and entries without an id are skipped: "file:a",
            // none, "file:b", none ends with "file:b". If no entry has an id, the current choice
            // stays.
            chosen = *id;
        }
    }
    return chosen;
}

QString backgroundAfterRemove(const QString& current, const QString& removed)
{
    return current == removed ? QStringLiteral("none") : current;
}

bool removable(const QString& id)
{
    return id.startsWith(QLatin1String("file:"));
}

} // namespace lectrova::SettingsRules
