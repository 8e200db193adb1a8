// The exports of browser.dll.
#include "browser/dll_object.h"
#include "interface/module_exports.h"

QEL_EXPORT_MODULE(qel::browser::dll_object)
