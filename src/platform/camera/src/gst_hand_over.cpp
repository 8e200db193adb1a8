/*
 * Passes each buffer that reaches the appsink to winport::hand_over() from a pad probe, and a
 * pulled buffer to winport::take_over(); the probe exists only in builds with
 * QEL_THREAD_SANITIZER.
 */
#include "camera/gst_hand_over.h"

#include "winport/hand_over.h"

namespace qelcam {

#if defined(QEL_THREAD_SANITIZER)
namespace {
GstPadProbeReturn hand_over(GstPad*, GstPadProbeInfo* info, gpointer) {
    winport::hand_over(gst_pad_probe_info_get_buffer(info));
    return GST_PAD_PROBE_OK;
}
}  // namespace

void watch_hand_over(GstElement* appsink) {
    GstPad* pad = gst_element_get_static_pad(appsink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, hand_over, nullptr, nullptr);
    // The lookup gave us a reference of our own; the probe stays on the pad without it.
    gst_object_unref(pad);
}
#else
void watch_hand_over(GstElement*) {}
#endif

void take_over(GstBuffer* buffer) {
    winport::take_over(buffer);
}

}  // namespace qelcam
