#pragma once

#include <QString>

typedef struct _GstElement GstElement;

namespace lectrova::gst {

// Pictures of a pipeline's elements and links (Graphviz "dot" files), for finding out why media misbehaves.
namespace PipelineGraph {

// Where traced graphs go: GStreamer's own GST_DEBUG_DUMP_DOT_DIR when set, else "lectrova-media-graphs" in the
// temporary folder.
[[nodiscard]] QString folder();
// Writes the pipeline's graph into the folder (made when missing) as "<number>-<label>.dot", numbered in the order
// written; the file's path, or empty when it could not be written.
QString write(GstElement* pipeline, const QString& folder, const QString& label);
// With the media trace on: writes the graph into folder() and names the file in a trace line. Nothing otherwise.
void trace(GstElement* pipeline, const QString& label);

} // namespace PipelineGraph

} // namespace lectrova::gst
