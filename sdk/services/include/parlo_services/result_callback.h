#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "parlo/service/result/base_result.h"

namespace parlo::service {

// A request's callback as the request centre keeps it: one form for every result record.
using ResultCallback = std::function<void(std::uint32_t reqid, std::shared_ptr<result::BaseResult>)>;

// A facade's callback takes its own record, derived from BaseResult; the request of that call
// produces exactly that record, which the stored form hands back as such.
template <class Record>
ResultCallback toResultCallback(void (*callback)(unsigned int, std::shared_ptr<Record>)) {
    static_assert(std::is_base_of_v<result::BaseResult, Record>, "result records derive from BaseResult");
    if (!callback) return {};
    return [callback](std::uint32_t reqid, std::shared_ptr<result::BaseResult> record) {
        callback(reqid, std::static_pointer_cast<Record>(std::move(record)));
    };
}

inline ResultCallback toResultCallback(ResultCallback callback) {
    return callback;
}

inline ResultCallback toResultCallback(std::nullptr_t) {
    return {};
}

}  // namespace parlo::service
