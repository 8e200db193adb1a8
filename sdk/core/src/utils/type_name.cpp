#include "parlo_core/type_name.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace parlo::common {

std::string demangledName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

}  // namespace parlo::common
