#pragma once

#include <cstdint>
#include <uilib/types.h>

namespace qel::popkit {

// wparam 1 while more are chosen than the maximum allows, else 0; lparam the maximum.
inline constexpr int32_t EVT_CHOOSE_COUNT_CHANGED = 21278;

// The window that carries a picker page: the picker tells it of its count (EVT_CHOOSE_COUNT_CHANGED)
// as a synchronous window event.
class picker_host {
public:
    virtual ~picker_host() = default;
    virtual void on_picker_event(int32_t id, UiLib::WPARAM wparam, UiLib::LPARAM lparam) = 0;
};

}  // namespace qel::popkit
