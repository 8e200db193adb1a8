#pragma once

#include <cstdint>
#include <memory>

namespace parlo::service::result {

// The callback of an asynchronous facade call: called at most once, on an SDK thread, with the id
// the call returned and the call's own result record (derived from BaseResult). It carries no
// context of its own; a caller keys its context by the id. It lives beside the records because
// the request centre's untyped callback already holds the name parlo::service::ResultCallback.
template <class R>
using ResultCallback = void (*)(std::uint32_t, std::shared_ptr<R>);

}  // namespace parlo::service::result
