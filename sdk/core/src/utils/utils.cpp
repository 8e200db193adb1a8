#include "parlo_core/utils.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace parlo::common {

std::string Utils::demangle(const char* mangled) {
    if (!mangled) return std::string();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

}  // namespace parlo::common
