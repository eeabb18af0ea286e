import QtQuick
import Lectrova.Models
import Lectrova.Video

// The live camera picture of a device model's capture, through the camera effects, filling the area (cropped, over
// black), mirrored on request.
Item {
    id: preview

    property CaptureSession session
    property bool mirrored: false

    CameraPreview {
        id: camera
        session: preview.session
    }

    VideoView {
        objectName: "previewVideo"
        anchors.fill: parent
        source: camera.frames
        fill: true
        mirrored: preview.mirrored
    }
}
