#include "LectrovaMedia/Devices/Speakers.h"

#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Gst/GstSetup.h"

#include <gst/gst.h>

namespace lectrova::Speakers {

namespace {

// The sound server's own name of the device (what its sink element takes as "device"); empty when it has none.
QString internalName(GstDevice* device)
{
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(device), "internal-name")) {
        return {};
    }
    gchar* raw = nullptr;
    g_object_get(device, "internal-name", &raw, nullptr);
    const QString name = QString::fromUtf8(raw);
    g_free(raw);
    return name;
}

QString displayName(GstDevice* device)
{
    gchar* raw = gst_device_get_display_name(device);
    const QString name = QString::fromUtf8(raw);
    g_free(raw);
    return name;
}

} // namespace

QList<Device> names()
{
    gst::ensureInitialised();
    QList<Device> devices;
    const auto monitor = gst::GstRef<GstDeviceMonitor>::adopt(gst_device_monitor_new());
    if (!monitor || gst_device_monitor_add_filter(monitor.get(), "Audio/Sink", nullptr) == 0) {
        return devices;
    }
    // Started, the monitor holds the devices in the sound server's own order; a bare probe reverses them.
    const bool started = gst_device_monitor_start(monitor.get());
    GList* found = gst_device_monitor_get_devices(monitor.get());
    if (started) {
        gst_device_monitor_stop(monitor.get());
    }
    for (GList* item = found; item; item = item->next) {
        auto* device = GST_DEVICE(item->data);
        Device entry { internalName(device), displayName(device) };
        if (!entry.uid.isEmpty() && !entry.name.isEmpty()) {
            devices.append(entry);
        }
    }
    g_list_free_full(found, gst_object_unref);
    return devices;
}

} // namespace lectrova::Speakers
