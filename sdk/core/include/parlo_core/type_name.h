#pragma once

#include <string>
#include <typeinfo>

namespace parlo::common {

// The readable name of a type as the source spells it ("parlo::types::MessageRichText"), for
// log lines that name an object's dynamic class. Falls back to the compiler's own name when the
// runtime cannot demangle it.
std::string demangledName(const std::type_info& type);

}  // namespace parlo::common
