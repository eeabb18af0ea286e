#pragma once

#include "LectrovaMedia/Stats/StatsReport.h"

#include <QHash>
#include <QString>

#include <mutex>

namespace lectrova {

// What the connection itself knows of each RTP stream, by SSRC. Under max-bundle webrtcbin gives every stream of
// the connection the kind and codec of whichever pad it looked at last, and it counts no decoded frames and no
// sound energy; amend() puts the connection's own knowledge in their place. Written from streaming threads.
class KnownStreams {
public:
    struct Stream {
        bool incoming = false;
        QString kind; // "audio" or "video"
        QString mid;
        QString mimeType; // e.g. "video/VP8"
        int clockRate = 0;
        int payloadType = -1;
    };

    void add(quint32 ssrc, const Stream& stream);
    // A picture came out of the decoder of an incoming stream.
    void countFrame(quint32 ssrc, int width, int height);
    // A key frame went into the decoder of an incoming stream.
    void countKeyFrame(quint32 ssrc);
    // Sound of an incoming stream: its level squared (1.0 is full scale) times its duration in seconds.
    void addEnergy(quint32 ssrc, double energy);

    void amend(StatsReport& report) const;

private:
    struct Counts {
        Stream stream;
        qint64 framesDecoded = 0;
        qint64 keyFramesDecoded = 0;
        int frameWidth = 0;
        int frameHeight = 0;
        double energy = 0;
    };

    mutable std::mutex m_lock;
    QHash<quint32, Counts> m_streams;
};

} // namespace lectrova
