#pragma once

#include <any>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "svcbridge/param_value.h"

namespace qel::pub {

// What the bridge keeps of one filed request until its result handler completes it: the
// operation's arguments in argument order (the handler excluded) and the request's name. Held
// by a shared pointer, so a handler may keep it after the manager has let it go.
struct RequestParam {
    ParamList params;
    std::string name;
    bool cancelled = false;

    // A copy of the value at `index`. A missing index is logged and raised as std::logic_error;
    // a value of another type is logged and raised as std::bad_any_cast.
    template <class T>
    T Get(std::size_t index) const {
        if (index >= params.size()) throw std::logic_error(MissingIndex(index, __FILE__, __LINE__));
        try {
            return std::any_cast<T>(params[index]);
        } catch (const std::bad_any_cast& error) {
            LogBadCast(error);
            throw;
        }
    }

private:
    // Logs "<file>:RequestParam::Get:<line> param index '<index>' not exsit!!!" and returns it.
    static std::string MissingIndex(std::size_t index, const char* file, int line);
    static void LogBadCast(const std::bad_any_cast& error);
};

}  // namespace qel::pub
