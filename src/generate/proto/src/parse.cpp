#include <array>
#include <climits>
#include <memory>
#include <proto/parse.h>
#include <string>
#include <typeinfo>

#include "canonical_wire.h"
#include "message_shape.h"
#include "runtime_log.h"

namespace proto {

namespace {

// Routed as the helper is loaded, before any thread reads or writes a message, so that lines
// of parsing and of writing alike reach the SDK log and none reach standard error.
[[maybe_unused]] const bool runtime_log_routed = (wire::route_runtime_log(), true);

// The shape of a message's type, remembered per thread for the last few types seen: the type
// name is a new string and the search compares names, which together cost about as much as
// reading a small message. A thread reads a handful of types over and over.
const wire::MessageShape* shape_of(const google::protobuf::MessageLite& message) {
    struct Known {
        const std::type_info* type = nullptr;
        const wire::MessageShape* shape = nullptr;
    };
    thread_local std::array<Known, 8> known;
    thread_local std::size_t next = 0;
    const std::type_info& type = typeid(message);
    for (const Known& entry : known)
        if (entry.type != nullptr && *entry.type == type) return entry.shape;
    const wire::MessageShape* shape = wire::find_message_shape(message.GetTypeName());
    known[next] = {&type, shape};
    next = (next + 1) % known.size();
    return shape;
}

// Beyond this the rewritten bytes' buffer is given back after use rather than kept for the
// thread's next message.
constexpr std::size_t kKeptBufferBytes = 64 * 1024;

}  // namespace

bool ParseMessage(const void* data, std::size_t size, google::protobuf::MessageLite& message) {
    if (data == nullptr && size != 0) {
        message.Clear();
        return false;
    }
    return ParseMessage(std::string_view(static_cast<const char*>(data), size), message);
}

bool ParseMessage(std::string_view bytes, google::protobuf::MessageLite& message) {
    message.Clear();
    const wire::MessageShape* shape = shape_of(message);
    if (shape == nullptr) return false;
    if (bytes.size() <= INT_MAX && wire::is_canonical(*shape, bytes)) {
        return message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
    }
    thread_local std::string canonical;
    const bool parsed =
        wire::rewrite_canonical(*shape, bytes, canonical) && message.ParseFromString(canonical);
    if (canonical.capacity() > kKeptBufferBytes) std::string().swap(canonical);
    return parsed;
}

bool CopyMessage(const google::protobuf::MessageLite& from, google::protobuf::MessageLite& to) {
    const std::string type_name = from.GetTypeName();
    const wire::MessageShape* shape = wire::find_message_shape(type_name);
    if (shape == nullptr || to.GetTypeName() != type_name) {
        return false;
    }
    if (&from == &to) {
        return true;
    }
    // A message read by the runtime alone may hold undeclared fields; only then is there
    // something to leave out, and the rewritten form is shorter. It is read into a message of
    // its own, so that `to` changes only once the copy is sure to succeed.
    const std::string encoded = from.SerializeAsString();
    std::string canonical;
    if (!wire::rewrite_canonical(*shape, encoded, canonical)) {
        return false;
    }
    const google::protobuf::MessageLite* source = &from;
    std::unique_ptr<google::protobuf::MessageLite> trimmed;
    if (canonical.size() != encoded.size()) {
        trimmed.reset(from.New());
        if (!trimmed->ParseFromString(canonical)) {
            return false;
        }
        source = trimmed.get();
    }
    to.Clear();
    to.CheckTypeAndMergeFrom(*source);
    return true;
}

}  // namespace proto
