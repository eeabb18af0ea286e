/*
 * Recognises the frame that completes joining a room and turns a caught exception into text to
 * show. The join check looks only at the start of the frame and parses no JSON, so it costs the
 * same for a short frame as for a large one. Both entry points are stateless and can be called in
 * any order.
 */
#include "Lectrova/RoomModel/RoomModelSupport.h"

#include "LectrovaCore/MessageError.h"
#include "LectrovaMedia/Protocol/MediaError.h"

namespace lectrova {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no sequence cut short.
bool isUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // 0xC0 and 0xC1 fall through to the rejection because they could only start overlong forms
        // of ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // Only the second byte has a narrower range: after 0xE0 a value below 0xA0 would be
            // overlong, and after 0xED one above 0x9F would be a surrogate.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // Must come before the reads of p[i + 1] and p[i + k], which rely on the whole sequence
        // lying inside the array.
        if (i + length > n) {
            return false;
        }
        if (p[i + 1] < low || p[i + 1] > high) {
            return false;
        }
        for (int k = 2; k < length; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace

bool marksJoined(const QByteArray& frame)
{
    if (frame.size() <= 20) {
        return false;
    }
    // A two-byte character starting at index 39 needs index 40 as well, so 39 + 2 > 40 and isUtf8
    // refuses the head.
    const QByteArray head = frame.left(40);
    return isUtf8(head) && head.contains("state:sync");
}

QString errorText(const std::exception_ptr& error)
{
    // The pointer must not be null, as rethrow_exception requires. Handlers are tried from top to
    // bottom, so the typed ones stay above std::exception to have message() used rather than
    // what().
    try {
        std::rethrow_exception(error);
    } catch (const MediaError& e) {
        return e.message();
    } catch (const MediaTransportError& e) {
        return e.message();
    } catch (const MessageError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace lectrova
