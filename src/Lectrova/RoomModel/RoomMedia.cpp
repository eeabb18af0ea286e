/*
 * Takes track keys from the engine, so both form them alike.
 */
#include "Lectrova/RoomModel/RoomMedia.h"

#include "LectrovaMedia/Engine/MediaEngine.h"

namespace lectrova {

QString RoomMedia::key(const PublishedTrack& track)
{
    return MediaEngine::key(track);
}

} // namespace lectrova
