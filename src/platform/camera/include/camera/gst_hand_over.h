#pragma once

#include <gst/gst.h>

// A picture is written on GStreamer's streaming thread and handed to a thread of ours through an
// appsink's queue, under locks ThreadSanitizer cannot see (GLib is not built with it). These show
// it the hand-off, so our reading of the picture is not reported as a race; they cost nothing in
// other builds.
namespace qelcam {

// Before the pipeline runs: marks every buffer reaching the appsink as handed over.
void watch_hand_over(GstElement* appsink);
// After a pull: the buffer's contents are ours to read.
void take_over(GstBuffer* buffer);

}  // namespace qelcam
