// The exports of popkit.dll.
#include "interface/module_exports.h"
#include "popkit/dll_object.h"

QEL_EXPORT_MODULE(qel::popkit::dll_object)
