#include "svcbridge/presence_values.h"

namespace qel::pub {
namespace {

constexpr int32_t kOffline = 4;

}  // namespace

int32_t LoginPresence(parlo::types::IMStatus status) {
    switch (static_cast<int32_t>(status)) {
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 3;
        case 5:
            return 5;
        default:
            return 0;
    }
}

int32_t ToPresenceValue(parlo::types::IMStatus status) {
    const auto value = static_cast<int32_t>(status);
    return value == 0 ? kOffline : LoginPresence(status);
}

std::optional<int32_t> PushedPresence(parlo::types::IMStatus status) {
    switch (static_cast<int32_t>(status)) {
        case 0:
            return kOffline;
        case 1:
        case 5:
            return 0;
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 3;
        default:
            return std::nullopt;
    }
}

}  // namespace qel::pub
