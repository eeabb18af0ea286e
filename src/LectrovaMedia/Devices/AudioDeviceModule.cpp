/*
 * Lists the sound server's devices and moves a sound element from one to another. The listing asks
 * GStreamer's device monitor for one class of device, keeps the PulseAudio ones and puts an entry
 * for the default in front. Switching first finds the pulsesrc or pulsesink in the element it is
 * given, then sets the device and reads back where the stream went. Nothing is kept between calls,
 * so each listing is a fresh query.
 */
#include "LectrovaMedia/Devices/AudioDeviceModule.h"

#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Gst/GstSetup.h"

namespace lectrova {

namespace {

QList<AudioDevice> listDevices(const char* deviceClass, const QString& defaultId)
{
    gst::ensureInitialised();
    gst::GstRef<GstDeviceMonitor> monitor = gst::GstRef<GstDeviceMonitor>::adopt(gst_device_monitor_new());
    if (!monitor) {
        return {};
    }
    // Another provider may hide the sound server's devices from a plain monitor, but the engine's sound
    // elements speak to the sound server alone, so its devices are the ones that count.
    gst_device_monitor_set_show_all_devices(monitor.get(), TRUE);
    gst_device_monitor_add_filter(monitor.get(), deviceClass, nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor.get());
    QList<AudioDevice> found;
    bool anyDefault = false;
    QString defaultName;
    for (GList* item = devices; item; item = item->next) {
        GstDevice* device = GST_DEVICE(item->data);
        // The property is looked up before it is read, because g_object_get on a property the
        // class lacks only logs a warning and leaves the variable untouched.
        if (!g_str_equal(G_OBJECT_TYPE_NAME(device), "GstPulseDevice")
            || !g_object_class_find_property(G_OBJECT_GET_CLASS(device), "internal-name")) {
            continue;
        }
        gchar* rawId = nullptr;
        g_object_get(device, "internal-name", &rawId, nullptr);
        gst::CharPtr id(rawId);
        gst::CharPtr name(gst_device_get_display_name(device));
        // Without an identifier there is nothing to hand to a sound element as its device, so the
        // entry is left out.
        if (!id || !*id) {
            continue;
        }
        gst::StructurePtr properties(gst_device_get_properties(device));
        // Stays FALSE when the device has no properties, or no such boolean among them.
        gboolean isDefault = FALSE;
        if (properties) {
            gst_structure_get_boolean(properties.get(), "is-default", &isDefault);
        }
        anyDefault = anyDefault || isDefault;
        found.append(
            AudioDevice { QString::fromUtf8(id.get()), QString::fromUtf8(name ? name.get() : id.get()), false });
        // The first device marked as default gives its name to the entry that is prepended after
        // the loop.
        if (isDefault && defaultName.isEmpty()) {
            defaultName = found.last().name;
        }
    }
    // The list and one reference per device belong to this function; the texts in found are copies
    // and outlive them.
    g_list_free_full(devices, gst_object_unref);
    // With no devices the list stays empty, without even a default entry. With devices but none
    // marked as default, the entry is still added, and its empty defaultName makes label() say
    // "System default".
    if (!found.isEmpty() || anyDefault) {
        found.prepend(AudioDevice { defaultId, AudioDeviceModule::defaultEntryName(), true, defaultName });
    }
    return found;
}

// The element itself when it is made by the factory, or the first such element inside it.
gst::GstRef<GstElement> soundElement(GstElement* element, const char* factoryName)
{
    const auto isSound = [factoryName](GstElement* candidate) {
        GstElementFactory* factory = gst_element_get_factory(candidate);
        const gchar* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
        return name && g_str_equal(name, factoryName);
    };
    if (!element) {
        return {};
    }
    if (isSound(element)) {
        return gst::GstRef<GstElement>::retain(element);
    }
    if (!GST_IS_BIN(element)) {
        return {};
    }
    gst::GstRef<GstElement> result;
    // The recursive walk also enters bins nested inside this one, and the first match ends it.
    GstIterator* iterator = gst_bin_iterate_recurse(GST_BIN(element));
    GValue value = G_VALUE_INIT;
    bool done = false;
    while (!done) {
        switch (gst_iterator_next(iterator, &value)) {
        case GST_ITERATOR_OK: {
            auto* candidate = GST_ELEMENT(g_value_get_object(&value));
            if (isSound(candidate)) {
                // The result takes its own reference, since resetting the value below drops the
                // one that the iterator handed out.
                result = gst::GstRef<GstElement>::retain(candidate);
                done = true;
            }
            g_value_reset(&value);
            break;
        }
        // The bin's contents changed during the walk, so it starts again from the beginning. A
        // finished walk and a failed one both end in the default case.
        case GST_ITERATOR_RESYNC: gst_iterator_resync(iterator); break;
        default: done = true; break;
        }
    }
    g_value_unset(&value);
    gst_iterator_free(iterator);
    return result;
}

QString stringProperty(GstElement* element, const char* property)
{
    gchar* raw = nullptr;
    g_object_get(element, property, &raw, nullptr);
    gst::CharPtr value(raw);
    return value ? QString::fromUtf8(value.get()) : QString();
}

} // namespace

QList<AudioDevice> AudioDeviceModule::inputDevices()
{
    return listDevices("Audio/Source", defaultInputId());
}

QList<AudioDevice> AudioDeviceModule::outputDevices()
{
    return listDevices("Audio/Sink", defaultOutputId());
}

std::optional<AudioDevice> AudioDeviceModule::byId(const QList<AudioDevice>& devices, const QString& id)
{
    for (const AudioDevice& device : devices) {
        if (device.id == id) {
            return device;
        }
    }
    return std::nullopt;
}

std::optional<AudioDevice> AudioDeviceModule::byName(const QList<AudioDevice>& devices, const QString& name)
{
    for (const AudioDevice& device : devices) {
        if (device.name == name) {
            return device;
        }
    }
    return std::nullopt;
}

namespace {

bool switchDevice(GstElement* element, const char* factoryName, const QString& id, const QString& defaultId)
{
    const gst::GstRef<GstElement> sound = soundElement(element, factoryName);
    if (!sound) {
        return false;
    }
    gchar* rawBefore = nullptr;
    g_object_get(sound.get(), "device", &rawBefore, nullptr);
    const gst::CharPtr before(rawBefore);
    // A running element moves its stream on the sound server at once when its device changes.
    const QByteArray wanted = id.toUtf8();
    g_object_set(sound.get(), "device", wanted.constData(), nullptr);
    // Setting the property reports no failure, so success is judged by the device the stream names
    // afterwards. An empty answer names no other device and counts as success.
    const QString current = stringProperty(sound.get(), "current-device");
    // The default's name stands for another device's, which the stream then reports.
    if (current.isEmpty() || id == defaultId || current == id) {
        return true;
    }
    // The stream names a device other than the one asked for, so the earlier setting is put back
    // and a later start does not use the refused one.
    g_object_set(sound.get(), "device", before.get(), nullptr);
    return false;
}

} // namespace

bool AudioDeviceModule::switchInput(GstElement* element, const QString& id)
{
    return switchDevice(element, "pulsesrc", id, defaultInputId());
}

bool AudioDeviceModule::switchOutput(GstElement* element, const QString& id)
{
    return switchDevice(element, "pulsesink", id, defaultOutputId());
}

} // namespace lectrova
