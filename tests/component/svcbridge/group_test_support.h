#pragma once

// What the group facade tests share: an SDK stand-in that records what each call receives, the
// recorder of posted events, and typed comparison of filed arguments.

#include <any>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge_test_sdk.h"
#include "event_recorder.h"
#include "parlo/types/contact_enums.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/param_value.h"

namespace svcbridge_test {

// Stands in for an SDK function of any row: keeps the arguments (the handler apart) of every
// call and answers each with a new id.
struct SdkRecorder {
    template <class... A>
    std::uint32_t operator()(const A&... arguments) {
        qel::pub::ParamList all = qel::pub::MakeParamList(arguments...);
        handler = all.back();
        all.pop_back();
        sent.push_back(std::move(all));
        ++sdkCalls;
        ids.push_back(++lastId);
        return ids.back();
    }
    std::vector<qel::pub::ParamList> sent;
    std::vector<std::uint32_t> ids;
    std::any handler;
};

template <class Handler>
struct ResultOf;
template <class Result>
struct ResultOf<void (*)(std::uint32_t, std::shared_ptr<Result>)> {
    using type = Result;
};

// Calls `handler` as the SDK would, with a result record of its type holding `code` and `message`.
template <class Handler>
void answerWith(Handler handler, std::uint32_t id, int32_t code, const wchar_t* message = L"") {
    auto result = std::make_shared<typename ResultOf<Handler>::type>();
    result->resultcode = code;
    result->resultmsg = message;
    handler(id, result);
}

// Same type and value; enumerations, which the manager never finds equal, by their number.
inline bool sameValue(const std::any& left, const std::any& right) {
    if (left.type() != right.type()) return false;
    if (qel::pub::ParamValuesEqual(left, right)) return true;
    using namespace parlo::types;
    if (left.type() == typeid(GroupAttribute))
        return std::any_cast<GroupAttribute>(left) == std::any_cast<GroupAttribute>(right);
    if (left.type() == typeid(GroupIdentityVerification))
        return std::any_cast<GroupIdentityVerification>(left) ==
               std::any_cast<GroupIdentityVerification>(right);
    if (left.type() == typeid(GroupNotifyState))
        return std::any_cast<GroupNotifyState>(left) == std::any_cast<GroupNotifyState>(right);
    return false;
}

inline bool sameValues(const qel::pub::ParamList& left, const qel::pub::ParamList& right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (!sameValue(left[i], right[i])) return false;
    return true;
}

}  // namespace svcbridge_test
