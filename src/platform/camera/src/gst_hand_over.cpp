#include "camera/gst_hand_over.h"

namespace qelcam {

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_release(void* address);
extern "C" void __tsan_acquire(void* address);

namespace {
GstPadProbeReturn hand_over(GstPad*, GstPadProbeInfo* info, gpointer) {
    __tsan_release(gst_pad_probe_info_get_buffer(info));
    return GST_PAD_PROBE_OK;
}
}  // namespace

void watch_hand_over(GstElement* appsink) {
    GstPad* pad = gst_element_get_static_pad(appsink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, hand_over, nullptr, nullptr);
    gst_object_unref(pad);
}

void take_over(GstBuffer* buffer) {
    __tsan_acquire(buffer);
}
#else
void watch_hand_over(GstElement*) {}
void take_over(GstBuffer*) {}
#endif

}  // namespace qelcam
