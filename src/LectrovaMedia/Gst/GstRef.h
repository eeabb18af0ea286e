#pragma once

#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <memory>
#include <utility>

namespace lectrova::gst {

// How a reference-counted GLib/GStreamer type is referenced and released. GObject-derived types use
// the GObject calls (and sink floating references); mini objects use the mini-object calls.
template <typename T> struct RefTraits {
    static T* ref(T* p) { return static_cast<T*>(g_object_ref(p)); }
    static void unref(T* p) { g_object_unref(p); }
    static T* adopt(T* p) { return p; }
    static T* sink(T* p) { return static_cast<T*>(g_object_ref_sink(p)); }
};

#define LECTROVA_MINI_OBJECT_TRAITS(Type)                                                                              \
    template <> struct RefTraits<Type> {                                                                               \
        static Type* ref(Type* p) { return reinterpret_cast<Type*>(gst_mini_object_ref(GST_MINI_OBJECT(p))); }         \
        static void unref(Type* p) { gst_mini_object_unref(GST_MINI_OBJECT(p)); }                                      \
        static Type* adopt(Type* p) { return p; }                                                                      \
    };

LECTROVA_MINI_OBJECT_TRAITS(GstCaps)
LECTROVA_MINI_OBJECT_TRAITS(GstBuffer)
LECTROVA_MINI_OBJECT_TRAITS(GstSample)
LECTROVA_MINI_OBJECT_TRAITS(GstPromise)
LECTROVA_MINI_OBJECT_TRAITS(GstMessage)
LECTROVA_MINI_OBJECT_TRAITS(GstQuery)
#undef LECTROVA_MINI_OBJECT_TRAITS

// Owns one reference. adopt() takes over a full reference the caller already holds; sink() takes over a
// possibly floating one (new elements); retain() adds a reference of its own.
template <typename T> class GstRef {
public:
    GstRef() = default;
    GstRef(std::nullptr_t) { }
    ~GstRef() { reset(); }
    GstRef(const GstRef& other)
        : m_ptr(other.m_ptr ? RefTraits<T>::ref(other.m_ptr) : nullptr)
    {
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

    static GstRef adopt(T* p)
    {
        GstRef r;
        r.m_ptr = p ? RefTraits<T>::adopt(p) : nullptr;
        return r;
    }
    // Takes over a reference that may be floating (a new element): it becomes a full one that we own.
    static GstRef sink(T* p)
    {
        GstRef r;
        r.m_ptr = p ? RefTraits<T>::sink(p) : nullptr;
        return r;
    }
    static GstRef retain(T* p)
    {
        GstRef r;
        r.m_ptr = p ? RefTraits<T>::ref(p) : nullptr;
        return r;
    }

    void reset()
    {
        if (m_ptr) {
            RefTraits<T>::unref(std::exchange(m_ptr, nullptr));
        }
    }
    // Hands the reference to the caller.
    [[nodiscard]] T* release() { return std::exchange(m_ptr, nullptr); }

    [[nodiscard]] T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const GstRef& other) const { return m_ptr == other.m_ptr; }

private:
    T* m_ptr = nullptr;
};

struct StructureDeleter {
    void operator()(GstStructure* p) const { gst_structure_free(p); }
};
struct SdpMessageDeleter {
    void operator()(GstSDPMessage* p) const { gst_sdp_message_free(p); }
};
struct SessionDescriptionDeleter {
    void operator()(GstWebRTCSessionDescription* p) const { gst_webrtc_session_description_free(p); }
};
struct ErrorDeleter {
    void operator()(GError* p) const { g_error_free(p); }
};
struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};

using StructurePtr = std::unique_ptr<GstStructure, StructureDeleter>;
using SdpMessagePtr = std::unique_ptr<GstSDPMessage, SdpMessageDeleter>;
using SessionDescriptionPtr = std::unique_ptr<GstWebRTCSessionDescription, SessionDescriptionDeleter>;
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;
using CharPtr = std::unique_ptr<gchar, GFreeDeleter>;

// Makes an element of the given factory, or an empty reference when the plugin is missing.
inline GstRef<GstElement> makeElement(const char* factory, const char* name = nullptr)
{
    return GstRef<GstElement>::sink(gst_element_factory_make(factory, name));
}

} // namespace lectrova::gst
