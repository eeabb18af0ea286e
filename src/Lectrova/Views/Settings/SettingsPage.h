#pragma once

#include "Lectrova/Desktop/ResourceSounds.h"
#include "Lectrova/Devices/DeviceModel.h"
#include "Lectrova/Prefs/Backgrounds.h"
#include "Lectrova/Prefs/Prefs.h"
#include "Lectrova/Presenters/Settings/SettingsRules.h"
#include "Lectrova/Views/Bound/AppBound.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lectrova {

// The settings page's state: the section shown, the page's own camera and microphone (running only in the device
// sections of a live page while no webinar is open), the speaker list and its test sound, the background pictures,
// and the values of the pickers. The switches bind straight to the application's `Prefs`. Main thread.
class SettingsPage : public lectrova::AppBound {
    Q_OBJECT
    QML_ELEMENT
    // False keeps the camera and the microphone closed whatever is shown (the snapshot mode).
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    // Row of the section shown in the sidebar's order; the page opens at General.
    Q_PROPERTY(int section READ section WRITE setSection NOTIFY sectionChanged)
    // The section to open at, by its title ("Audio"); an unknown title leaves the section alone.
    Q_PROPERTY(QString sectionTitle READ sectionTitle WRITE setSectionTitle NOTIFY sectionChanged)
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    Q_PROPERTY(int spacing READ spacing NOTIFY sectionChanged)
    Q_PROPERTY(int maxWidth READ maxWidth NOTIFY sectionChanged)
    Q_PROPERTY(bool usesCamera READ usesCamera NOTIFY sectionChanged)
    // Made with the page; a caller may hand its own before the page appears (a test's scripted devices).
    Q_PROPERTY(lectrova::DeviceModel* devices READ devices WRITE setDevices NOTIFY devicesChanged)
    Q_PROPERTY(lectrova::Prefs* prefs READ prefs NOTIFY appChanged)
    Q_PROPERTY(bool roomOpen READ roomOpen NOTIFY roomOpenChanged)
    // Video.
    Q_PROPERTY(bool showsPicture READ showsPicture NOTIFY previewChanged)
    Q_PROPERTY(QString previewText READ previewText NOTIFY previewChanged)
    // Audio.
    Q_PROPERTY(QStringList speakerOptions READ speakerOptions NOTIFY speakersChanged)
    Q_PROPERTY(int speakerIndex READ speakerIndex NOTIFY speakerIndexChanged)
    Q_PROPERTY(bool micPickerEnabled READ micPickerEnabled NOTIFY micStateChanged)
    Q_PROPERTY(QString micNote READ micNote NOTIFY micStateChanged)
    // General.
    Q_PROPERTY(QStringList layoutOptions READ layoutOptions CONSTANT)
    Q_PROPERTY(int layoutIndex READ layoutIndex NOTIFY layoutIndexChanged)
    Q_PROPERTY(QString signedInAs READ signedInAs NOTIFY accountChanged)
    Q_PROPERTY(QString serverName READ serverName NOTIFY appChanged)
    Q_PROPERTY(QString version READ version CONSTANT)
    // Background & effects: {id, name, removable} per picture, presets first.
    Q_PROPERTY(QVariantList backgrounds READ backgrounds NOTIFY backgroundsChanged)
    Q_PROPERTY(QString background READ background NOTIFY backgroundChanged)
    // Share Screen.
    Q_PROPERTY(QStringList frameRateOptions READ frameRateOptions CONSTANT)
    Q_PROPERTY(int frameRateIndex READ frameRateIndex NOTIFY frameRateIndexChanged)
    // Recording and shortcuts.
    Q_PROPERTY(QString recordingsFolder READ recordingsFolder CONSTANT)
    Q_PROPERTY(QVariantList shortcuts READ shortcuts CONSTANT)

public:
    using Section = SettingsRules::Section;

    explicit SettingsPage(QObject* parent = nullptr);
    // Over a device model of the caller's (a test's scripted devices); the page does not own it.
    explicit SettingsPage(DeviceModel* devices, QObject* parent = nullptr);
    ~SettingsPage() override;

    [[nodiscard]] bool live() const { return m_live; }
    void setLive(bool live);
    [[nodiscard]] int section() const { return int(m_section); }
    void setSection(int row);
    [[nodiscard]] QString sectionTitle() const;
    void setSectionTitle(const QString& title);
    [[nodiscard]] QVariantList sections() const;
    [[nodiscard]] int spacing() const;
    [[nodiscard]] int maxWidth() const;
    [[nodiscard]] bool usesCamera() const;
    [[nodiscard]] DeviceModel* devices() const { return m_devices; }
    void setDevices(DeviceModel* devices);
    [[nodiscard]] Prefs* prefs() const;
    [[nodiscard]] bool roomOpen() const;

    [[nodiscard]] bool showsPicture() const;
    [[nodiscard]] QString previewText() const;

    [[nodiscard]] QStringList speakerOptions() const;
    [[nodiscard]] int speakerIndex() const;
    [[nodiscard]] bool micPickerEnabled() const;
    [[nodiscard]] QString micNote() const;

    [[nodiscard]] QStringList layoutOptions() const;
    [[nodiscard]] int layoutIndex() const;
    [[nodiscard]] QString signedInAs() const;
    [[nodiscard]] QString serverName() const;
    [[nodiscard]] QString version() const;

    [[nodiscard]] QVariantList backgrounds() const;
    [[nodiscard]] QString background() const;

    [[nodiscard]] QStringList frameRateOptions() const;
    [[nodiscard]] int frameRateIndex() const;

    [[nodiscard]] QString recordingsFolder() const;
    [[nodiscard]] QVariantList shortcuts() const;

    // The page came on screen and went away: its devices follow.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    Q_INVOKABLE void chooseCamera(int row);
    Q_INVOKABLE void chooseMicrophone(int row);
    // Row of `speakerOptions`: 0 is the system's output.
    Q_INVOKABLE void chooseSpeaker(int row);
    // Plays the page's test sound on the stored speaker.
    Q_INVOKABLE void testSpeaker();
    Q_INVOKABLE void chooseLayout(int row);
    Q_INVOKABLE void chooseFrameRate(int row);
    Q_INVOKABLE void chooseBackground(const QString& id);
    // Imports the pictures in order, away from the windows' thread (a picture can take seconds to decode); when
    // all are done the list is read again and the last one that imported becomes the background.
    Q_INVOKABLE void addPictures(const QList<QUrl>& files);
    Q_INVOKABLE void removePicture(const QString& id);
    // Makes the recordings folder when missing and shows it in the file manager.
    Q_INVOKABLE void openRecordingsFolder();

    // The speaker the last test played on; empty for the system's output.
    [[nodiscard]] const QString& testedOn() const { return m_testedOn; }

Q_SIGNALS:
    void liveChanged();
    void devicesChanged();
    void sectionChanged();
    void roomOpenChanged();
    void previewChanged();
    void speakersChanged();
    void speakerIndexChanged();
    void micStateChanged();
    void layoutIndexChanged();
    void accountChanged();
    void backgroundsChanged();
    void backgroundChanged();
    void frameRateIndexChanged();

protected:
    void bind() override;

private:
    // Opens or closes the page's camera and microphone for what is shown now.
    void syncDevices();
    void watchDevices();
    void refreshSpeakers();
    void reloadBackgrounds();

    QPointer<DeviceModel> m_devices;
    QList<QMetaObject::Connection> m_deviceWatches;
    bool m_live = true;
    bool m_shown = false;
    Section m_section = Section::general;
    QList<SettingsRules::Speaker> m_speakers;
    QList<Backgrounds::Item> m_items;
    std::unique_ptr<ResourceSounds> m_tester;
    QString m_testedOn;
};

} // namespace lectrova
