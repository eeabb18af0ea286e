#include "Lectrova/Prefs/Prefs.h"

#include "Lectrova/Prefs/Backgrounds.h"
#include "Lectrova/Prefs/Preferences.h"
#include "LectrovaMedia/Effects/CameraEffects.h"

namespace lectrova::Prefs {

void registerDefaults()
{
    Preferences store;
    registerDefaults(store, CameraEffects::shared());
}

void registerDefaults(Preferences& store, CameraEffects& effects)
{
    store.registerDefaults({
        { QStringLiteral("video.hd"), false },
        { QStringLiteral("video.mirror"), true },
        { QStringLiteral("video.brighten"), false },
        { QStringLiteral("join.videoOff"), false },
        { QStringLiteral("join.muted"), false },
        { QStringLiteral("video.background"), QStringLiteral("none") },
        { QStringLiteral("display.names"), true },
        { QStringLiteral("display.layout"), QStringLiteral("speaker") },
        { QStringLiteral("display.fullScreen"), false },
        { QStringLiteral("display.timer"), true },
        { QStringLiteral("general.keepAwake"), true },
        { QStringLiteral("general.confirmLeave"), true },
        { QStringLiteral("audio.recordingSound"), true },
        { QStringLiteral("recording.cloudFirst"), true },
    });
    applyVideoEffects(store, effects);
}

void applyVideoEffects()
{
    const Preferences store;
    applyVideoEffects(store, CameraEffects::shared());
}

void applyVideoEffects(const Preferences& store, CameraEffects& effects)
{
    const QVariant stored = store.value(QStringLiteral("video.background"));
    const QString background = stored.isValid() ? stored.toString() : QStringLiteral("none");
    CameraEffects::Background choice;
    if (background == QLatin1String("blur")) {
        choice = CameraEffects::Background::blur();
    } else if (QImage picture = Backgrounds::image(background); !picture.isNull()) {
        choice = CameraEffects::Background::image(std::move(picture));
    }
    effects.set(choice, store.boolValue(QStringLiteral("video.brighten")));
}

} // namespace lectrova::Prefs
