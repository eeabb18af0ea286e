#pragma once

// Owning handles for the GLib and GStreamer objects the media server keeps. The devserver has its own small
// copy so that it never links the client's libraries.

#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <QString>

#include <memory>
#include <utility>

namespace devserver {

// A counted reference to a GObject; taking a floating reference sinks it.
template <typename T> class GstRef {
public:
    GstRef() = default;
    GstRef(std::nullptr_t) { }
    GstRef(const GstRef& other)
        : m_ptr(other.m_ptr)
    {
        if (m_ptr) {
            g_object_ref(m_ptr);
        }
    }
    GstRef(GstRef&& other) noexcept
        : m_ptr(std::exchange(other.m_ptr, nullptr))
    {
    }
    GstRef& operator=(GstRef other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }
    ~GstRef()
    {
        if (m_ptr) {
            g_object_unref(m_ptr);
        }
    }

    // Takes over a reference the caller owns (a floating one is sunk).
    static GstRef adopt(T* ptr)
    {
        GstRef ref;
        if (ptr) {
            if (g_object_is_floating(ptr)) {
                g_object_ref_sink(ptr);
            }
            ref.m_ptr = ptr;
        }
        return ref;
    }
    // Adds a reference of its own to an object someone else owns.
    static GstRef share(T* ptr)
    {
        GstRef ref;
        if (ptr) {
            g_object_ref_sink(ptr);
            ref.m_ptr = ptr;
        }
        return ref;
    }

    [[nodiscard]] T* get() const { return m_ptr; }
    [[nodiscard]] T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const GstRef& other) const { return m_ptr == other.m_ptr; }

private:
    T* m_ptr = nullptr;
};

struct GstMiniObjectDeleter {
    void operator()(GstMiniObject* object) const { gst_mini_object_unref(object); }
};
struct GstCapsDeleter {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
struct GstStructureDeleter {
    void operator()(GstStructure* structure) const { gst_structure_free(structure); }
};
struct GstSdpMessageDeleter {
    void operator()(GstSDPMessage* message) const { gst_sdp_message_free(message); }
};
struct GstWebRtcDescriptionDeleter {
    void operator()(GstWebRTCSessionDescription* description) const
    {
        gst_webrtc_session_description_free(description);
    }
};
struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GCharDeleter {
    void operator()(gchar* text) const { g_free(text); }
};

using CapsPtr = std::unique_ptr<GstCaps, GstCapsDeleter>;
using StructurePtr = std::unique_ptr<GstStructure, GstStructureDeleter>;
using SdpMessagePtr = std::unique_ptr<GstSDPMessage, GstSdpMessageDeleter>;
using WebRtcDescriptionPtr = std::unique_ptr<GstWebRTCSessionDescription, GstWebRtcDescriptionDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using GCharPtr = std::unique_ptr<gchar, GCharDeleter>;

inline QString takeText(gchar* text)
{
    GCharPtr owned(text);
    return owned ? QString::fromUtf8(owned.get()) : QString();
}

} // namespace devserver
