// The exports of message.dll.
#include "interface/module_exports.h"
#include "message/dll_object.h"

QEL_EXPORT_MODULE(qel::message::dll_object)
