#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace lectrova {

// What the settings page shows and does, over plain values so that tables of cases test it.
namespace SettingsRules {

// The page's sections, in the sidebar's order.
enum class Section { general, video, audio, background, share, recording, shortcuts };

struct SectionLook {
    Section section;
    QString title; // in the sidebar and above the detail pane
    QString symbol;
    int spacing; // between the blocks of the section's column
    int maxWidth; // 0: the pane's width
};

// Every section, in the sidebar's order.
[[nodiscard]] const QList<SectionLook>& sections();
[[nodiscard]] const SectionLook& look(Section section);
// The section with exactly that title (case counts); none for any other text.
[[nodiscard]] std::optional<Section> sectionNamed(const QString& title);

// Whether the section shows the camera preview.
[[nodiscard]] bool usesCamera(Section section);

// What the page's own camera and microphone should do for the section shown.
struct DeviceWish {
    bool run = false; // false: both closed
    bool camera = false;
    bool microphone = false;
    friend bool operator==(const DeviceWish&, const DeviceWish&) = default;
};
// Only a live page with no room open runs devices, and only in the device sections: the camera for the preview
// sections, the microphone for the audio one. `shown` is false once the page has gone away.
[[nodiscard]] DeviceWish deviceWish(bool live, bool shown, bool roomOpen, Section section);

// What the camera preview shows in front of its dark back, the first that applies.
enum class PreviewFront { inRoom, cameraDenied, picture, noCamera };
[[nodiscard]] PreviewFront previewFront(bool roomOpen, bool cameraDenied, int cameras);
// The text of a front that is a text; empty for the picture.
[[nodiscard]] QString previewText(PreviewFront front);

// The line under the microphone picker.
[[nodiscard]] QString microphoneNote(bool roomOpen, bool micDenied);

struct Speaker {
    QString uid;
    QString name;
};
// The device the speaker test plays on: the first listed speaker with the stored name; none (the system's output)
// for an empty name or one no speaker has.
[[nodiscard]] std::optional<QString> speakerDevice(const QList<Speaker>& speakers, const QString& storedName);

// A labelled choice of a pop-up picker and the value it stores.
struct Option {
    QString label;
    QVariant value;
};
// The screen-share frame-rate limits, 5 to 30 frames a second.
[[nodiscard]] const QList<Option>& frameRates();
// The room's opening layouts offered here (spotlight is not).
[[nodiscard]] const QList<Option>& layouts();
// The row of the option that stores the value; -1 when none does (the stored value is then left alone).
[[nodiscard]] int optionIndex(const QList<Option>& options, const QVariant& stored);

// The account block's values.
[[nodiscard]] QString signedInAs(const std::optional<QString>& email);
[[nodiscard]] QString serverName(const QUrl& api);
[[nodiscard]] QString versionText(const QString& built);

struct Shortcut {
    QString description;
    QString keys;
};
// The shortcut list: the room's five keys, then the main window's two menu commands.
[[nodiscard]] QList<Shortcut> shortcuts();

// The background chosen after importing pictures: the last imported one, else the current choice.
[[nodiscard]] QString backgroundAfterImport(const QString& current, const QList<std::optional<QString>>& imported);
// The background chosen after removing a picture: "none" when the removed one was chosen.
[[nodiscard]] QString backgroundAfterRemove(const QString& current, const QString& removed);
// Whether a background card offers "Remove": only pictures the user imported.
[[nodiscard]] bool removable(const QString& id);

} // namespace SettingsRules

} // namespace lectrova
