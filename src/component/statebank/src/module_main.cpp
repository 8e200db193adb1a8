// The exports of statebank.dll.
#include "interface/module_exports.h"
#include "statebank/dll_object.h"

QEL_EXPORT_MODULE(statebank::dll_object)
