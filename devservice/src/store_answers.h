#pragma once

// How the store-backed services record a call and answer from the store.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "peers/loopback/service_store.h"

namespace loopback {

inline std::string argument(const char* name, const std::string& value) {
    return std::string(name) + "=" + value;
}

inline std::string argument(const char* name, std::int64_t value) {
    return argument(name, std::to_string(value));
}

// A list of numbers as "a b c".
inline std::string argument(const char* name, const std::vector<std::int32_t>& values) {
    std::string text;
    for (const auto n : values) text += (text.empty() ? "" : " ") + std::to_string(n);
    return argument(name, text);
}

inline std::string arguments(std::initializer_list<std::string> parts) {
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : ",") + part;
    return joined;
}

// Records the call and answers a refusal; true when the method may go on.
template <class Reply>
bool admit(ServiceStore& store, Reply& reply, const std::string& method, const std::string& args) {
    if (const auto refused = store.admit_call(method, args)) {
        reply.resultcode = refused->code;
        reply.resultmsg = refused->text;
        return false;
    }
    reply.resultcode = 200;
    reply.resultmsg = "ok";
    return true;
}

template <class Reply, class Struct, class Set>
void answer_one(Reply& reply, const std::optional<Struct>& found, Set set) {
    if (!found) {
        reply.resultcode = 404;
        reply.resultmsg = "not found";
        return;
    }
    (reply.*set)(*found);
}

template <class Reply, class Struct, class Set>
void answer_list(Reply& reply, const std::vector<Struct>& found, Set set) {
    if (!found.empty()) (reply.*set)(found);
}

}  // namespace loopback
