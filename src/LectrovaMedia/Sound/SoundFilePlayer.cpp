/*
 * Plays one sound at a time through a GStreamer playbin kept in a slot on the heap. Starting a
 * sound drops the current one first, then builds, watches and starts a new player, which enters
 * the slot only when the start was not refused. The end report travels from the watch to the main
 * thread and empties the slot if its sound is still the latest.
 */
#include "LectrovaMedia/Sound/SoundFilePlayer.h"

#include "LectrovaCore/Async/MainThread.h"
#include "LectrovaMedia/Capture/PipelineWatch.h"
#include "LectrovaMedia/Gst/GstRef.h"
#include "LectrovaMedia/Gst/GstSetup.h"

#include <QUrl>

namespace lectrova {

namespace {

struct Player {
    gst::GstRef<GstElement> playbin;
    std::unique_ptr<PipelineWatch> watch;

    ~Player()
    {
        // The watch was built on the raw playbin pointer, so it goes while the element still
        // exists. GStreamer wants an element in the NULL state before its last reference is
        // dropped.
        watch.reset();
        gst_element_set_state(playbin.get(), GST_STATE_NULL);
    }
};

} // namespace

struct SoundFilePlayer::Slot {
    std::unique_ptr<Player> current;
    quint64 played = 0;
};

SoundFilePlayer::SoundFilePlayer()
    : m_slot(std::make_shared<Slot>())
{
}

SoundFilePlayer::~SoundFilePlayer() = default;

bool SoundFilePlayer::play(const QString& path)
{
    return play(path, {});
}

bool SoundFilePlayer::play(const QString& path, const QString& device)
{
    gst::ensureInitialised();
    m_slot->current.reset();
    auto player = std::make_unique<Player>();
    player->playbin = gst::makeElement("playbin");
    if (!player->playbin) {
        return false;
    }
    g_object_set(player->playbin.get(), "uri", QUrl::fromLocalFile(path).toEncoded().constData(), nullptr);
    if (!device.isEmpty()) {
        gst::GstRef<GstElement> sink = gst::makeElement("pulsesink");
        if (!sink) {
            return false;
        }
        g_object_set(sink.get(), "device", device.toUtf8().constData(), nullptr);
        g_object_set(player->playbin.get(), "audio-sink", sink.get(), nullptr);
    }

    // The end is reported on a streaming thread; the player is stopped from the main thread only, and only the
    // sound that ended: a report of a sound already replaced must not end the newer one.
    const quint64 number = ++m_slot->played;
    // The slot owns the player, which owns the watch and its callback; a strong reference here
    // would close a cycle.
    std::weak_ptr<Slot> slot = m_slot;
    player->watch = std::make_unique<PipelineWatch>(player->playbin.get(), [slot, number](const QString&) {
        onMainThread(slot, [number](Slot& s) {
            // If sound 1 reports its end after sound 2 took its number, 1 is compared with 2 and
            // nothing is stopped.
            if (s.played == number) {
                s.current.reset();
            }
        });
    });
    // GStreamer may finish the change later, so true means the start was accepted, not that sound
    // is already heard.
    if (gst_element_set_state(player->playbin.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        return false;
    }
    m_slot->current = std::move(player);
    return true;
}

bool SoundFilePlayer::playing() const
{
    return m_slot->current != nullptr;
}

} // namespace lectrova
