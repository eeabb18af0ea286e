#include "Lectrova/Desktop/ResourceSounds.h"

#include "LectrovaMedia/Capture/PipelineWatch.h"
#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Gst/GstSetup.h"

#include <QFile>
#include <QPointer>
#include <QUrl>

namespace lectrova {

struct ResourceSounds::Announcer {
    gst::GstRef<GstElement> player;
    std::unique_ptr<PipelineWatch> watch;

    ~Announcer()
    {
        watch.reset();
        gst_element_set_state(player.get(), GST_STATE_NULL);
    }
};

std::shared_ptr<SystemSounds> SystemSounds::resources()
{
    return std::make_shared<ResourceSounds>();
}

ResourceSounds::ResourceSounds(QObject* parent)
    : QObject(parent)
{
}

ResourceSounds::~ResourceSounds() = default;

bool ResourceSounds::play(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/')) {
        return false;
    }
    const QString resource = QStringLiteral(":/sounds/%1.m4a").arg(name);
    if (!QFile::exists(resource)) {
        return false;
    }
    if (!m_folder) {
        m_folder = std::make_unique<QTemporaryDir>();
    }
    if (!m_folder->isValid()) {
        return false;
    }
    const QString file = m_folder->filePath(name + QStringLiteral(".m4a"));
    if (!QFile::exists(file) && !QFile::copy(resource, file)) {
        return false;
    }

    gst::ensureInitialised();
    m_announcer.reset();
    auto announcer = std::make_unique<Announcer>();
    announcer->player = gst::GstRef<GstElement>::sink(gst_element_factory_make("playbin", nullptr));
    if (!announcer->player) {
        return false;
    }
    g_object_set(announcer->player.get(), "uri", QUrl::fromLocalFile(file).toEncoded().constData(), nullptr);

    const quint64 number = ++m_played;
    QPointer<ResourceSounds> self(this);
    announcer->watch = std::make_unique<PipelineWatch>(announcer->player.get(), [self, number](const QString&) {
        QMetaObject::invokeMethod(
            self.get(),
            [self, number] {
                if (self) {
                    self->finished(number);
                }
            },
            Qt::QueuedConnection);
    });
    if (gst_element_set_state(announcer->player.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        return false;
    }
    m_announcer = std::move(announcer);
    return true;
}

bool ResourceSounds::playing() const
{
    return m_announcer != nullptr;
}

void ResourceSounds::finished(quint64 number)
{
    // A report from a sound that was already replaced must not end the newer one.
    if (number == m_played) {
        m_announcer.reset();
    }
}

} // namespace lectrova
