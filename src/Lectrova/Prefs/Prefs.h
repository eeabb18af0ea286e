#pragma once

#include "Lectrova/Prefs/Preferences.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace lectrova {

class CameraEffects;

// One preference as a property of Prefs: its value as `Type` (`fallback` when the key holds nothing), written back
// under `key`, and told through its own change signal.
#define LECTROVA_PREF(Type, name, Name, key, fallback)                                                                 \
    Q_PROPERTY(Type name READ name WRITE set##Name NOTIFY name##Changed)                                               \
public:                                                                                                                \
    [[nodiscard]] Type name() const                                                                                    \
    {                                                                                                                  \
        return read<Type>(QStringLiteral(key), fallback);                                                              \
    }                                                                                                                  \
    void set##Name(const Type& value)                                                                                  \
    {                                                                                                                  \
        setValue(QStringLiteral(key), QVariant::fromValue(value));                                                     \
    }                                                                                                                  \
    Q_SIGNAL void name##Changed();

// The user's preferences as the views and models use them: each key a property with a change signal, over one
// store (the saved values, else the registered defaults). The program makes one over the application's settings and
// hands it to its models and windows; a test makes its own over a settings file of its own.
//
// A property's name is its key without the dots, each letter after a dot in capitals ("video.hd" is `videoHd`).
// A write through any Prefs tells `changed(key)` and the key's own signal on every Prefs over the same settings, so
// a view bound to one sees a change made through another at once.
class Prefs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one Prefs and hands it to its windows.")

    // Video, display, joining and recording.
    LECTROVA_PREF(bool, videoHd, VideoHd, "video.hd", false)
    LECTROVA_PREF(bool, videoMirror, VideoMirror, "video.mirror", false)
    LECTROVA_PREF(bool, videoBrighten, VideoBrighten, "video.brighten", false)
    LECTROVA_PREF(QString, videoBackground, VideoBackground, "video.background", QStringLiteral("none"))
    LECTROVA_PREF(bool, joinVideoOff, JoinVideoOff, "join.videoOff", false)
    LECTROVA_PREF(bool, joinMuted, JoinMuted, "join.muted", false)
    LECTROVA_PREF(bool, displayNames, DisplayNames, "display.names", false)
    LECTROVA_PREF(QString, displayLayout, DisplayLayout, "display.layout", QString())
    LECTROVA_PREF(bool, displayFullScreen, DisplayFullScreen, "display.fullScreen", false)
    LECTROVA_PREF(bool, displayTimer, DisplayTimer, "display.timer", false)
    LECTROVA_PREF(bool, generalKeepAwake, GeneralKeepAwake, "general.keepAwake", false)
    LECTROVA_PREF(bool, generalConfirmLeave, GeneralConfirmLeave, "general.confirmLeave", false)
    LECTROVA_PREF(bool, audioRecordingSound, AudioRecordingSound, "audio.recordingSound", false)
    LECTROVA_PREF(bool, recordingCloudFirst, RecordingCloudFirst, "recording.cloudFirst", false)
    // Sharing.
    LECTROVA_PREF(int, shareFps, ShareFps, "share.fps", 0)
    LECTROVA_PREF(bool, shareShowCursor, ShareShowCursor, "share.showCursor", false)
    LECTROVA_PREF(bool, shareShowOwnWindows, ShareShowOwnWindows, "share.showOwnWindows", false)
    LECTROVA_PREF(bool, shareBorder, ShareBorder, "share.border", false)
    LECTROVA_PREF(bool, shareFloatingBar, ShareFloatingBar, "share.floatingBar", false)
    LECTROVA_PREF(bool, shareOptimizeVideo, ShareOptimizeVideo, "share.optimizeVideo", false)
    LECTROVA_PREF(bool, shareVideoPanel, ShareVideoPanel, "share.videoPanel", false)
    LECTROVA_PREF(bool, shareHideMainWindow, ShareHideMainWindow, "share.hideMainWindow", false)
    LECTROVA_PREF(bool, shareSound, ShareSound, "share.sound", false)
    LECTROVA_PREF(QString, shareLayout, ShareLayout, "share.layout", QStringLiteral("contentOnly"))
    LECTROVA_PREF(int, shareVideoMode, ShareVideoMode, "share.videoMode", 2)
    LECTROVA_PREF(bool, shareBarCollapsed, ShareBarCollapsed, "share.barCollapsed", false)
    // Devices, never registered: empty until chosen.
    LECTROVA_PREF(QString, cameraId, CameraId, "cameraId", QString())
    LECTROVA_PREF(QString, micId, MicId, "micId", QString())
    LECTROVA_PREF(QString, audioMicName, AudioMicName, "audio.micName", QString())
    LECTROVA_PREF(QString, audioSpeakerName, AudioSpeakerName, "audio.speakerName", QString())
    // The replay's backstage monitor, as fractions of the stage; never registered: negative or 0 means not set.
    LECTROVA_PREF(double, reprisaMonitorX, ReprisaMonitorX, "reprisa.monitor.x", -1.0)
    LECTROVA_PREF(double, reprisaMonitorY, ReprisaMonitorY, "reprisa.monitor.y", -1.0)
    LECTROVA_PREF(double, reprisaMonitorW, ReprisaMonitorW, "reprisa.monitor.w", 0.0)

public:
    // Over the application's settings and the defaults registered in this process.
    explicit Prefs(QObject* parent = nullptr);
    explicit Prefs(Preferences store, QObject* parent = nullptr);
    ~Prefs() override;
    // A store of its own in that settings file, with the sharing and general defaults registered in it alone.
    [[nodiscard]] static std::shared_ptr<Prefs> inFile(const QString& file);

    [[nodiscard]] const Preferences& store() const { return m_store; }

    // The saved value, else the registered default, else an invalid value.
    Q_INVOKABLE QVariant value(const QString& key) const { return m_store.value(key); }
    [[nodiscard]] bool boolValue(const QString& key) const { return m_store.boolValue(key); }
    // The value as a text; none when the key holds nothing at all.
    [[nodiscard]] std::optional<QString> text(const QString& key) const;
    [[nodiscard]] bool isSaved(const QString& key) const { return m_store.isSaved(key); }
    Q_INVOKABLE void setValue(const QString& key, const QVariant& value);
    // Forgets the saved value; the registered default applies again.
    Q_INVOKABLE void remove(const QString& key);

    // The general defaults, registered once at launch after the sharing ones, then the camera effects they choose, so
    // every camera from launch on uses the stored choice. ("register" is a reserved word in C++.)
    static void registerDefaults();
    static void registerDefaults(Preferences& store, CameraEffects& effects);
    // The general defaults alone.
    static void registerGeneralDefaults(Preferences& store);

    // Hands the stored background ("video.background") and brightening ("video.brighten") to the camera effects.
    // A background that names no picture, or a picture that cannot be read, gives no background.
    static void applyVideoEffects();
    static void applyVideoEffects(const Preferences& store, CameraEffects& effects);

Q_SIGNALS:
    void changed(const QString& key);

private:
    template <typename Type> [[nodiscard]] Type read(const QString& key, const Type& fallback) const
    {
        const QVariant stored = m_store.value(key);
        return stored.isValid() ? stored.value<Type>() : fallback;
    }
    // Tells `changed` and the key's own signal, when the key has one.
    void tell(const QString& key);
    // Tells every Prefs over the same settings.
    void tellAll(const QString& key);

    Preferences m_store;
};

#undef LECTROVA_PREF

} // namespace lectrova
