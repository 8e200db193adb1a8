#pragma once

#include <QJsonValue>
#include <QVariant>

#include "qelcef/value.h"

namespace qelcef::detail {

// A page argument as the bridge script sends it: {"t": kind, "v": value} with the kinds
// s(tring), i(nt), b(ool), d(ouble) and l(ist of the same); anything else is dropped (nullopt).
bool argument_from_json(const QJsonValue& json, value& out);
// A function's result for the page callback: plain JSON (null, bool, number, string).
QJsonValue result_to_json(const value& v);
// A script's value as the engine gives it: bool, whole numbers in the int range, other numbers,
// strings; anything else null.
value script_result(const QVariant& v);

}  // namespace qelcef::detail
