// The exports of talkpane.dll.
#include "interface/module_exports.h"
#include "talkpane/dll_object.h"

QEL_EXPORT_MODULE(qel::talkpane::dll_object)
