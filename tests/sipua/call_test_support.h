#pragma once

#include <gtest/gtest.h>

#include "sipua/play_loader.h"
#include "sipua/sip_api.h"

// What the call tests share: the test's play library, end reasons and events by kind.

// Loads the test's play library (PCMU, PCMA) once for the process.
inline void load_play_stub() {
    static sipua::play_loader loader;
    static const bool loaded = loader.load(PLAY_STUB_FOLDER);
    ASSERT_TRUE(loaded);
}

inline int32_t end_reason(sipua::if_sip_api& api, uint32_t call) {
    int32_t value = -1;
    api.get_session_value(call, &value);
    return value;
}

// The handle of the event `next` gives, which must be of `kind`; 0 when none came.
template <typename Next>
uint32_t handle_of_event(Next next, int kind) {
    sipua::sip_event event{};
    if (!next(event)) return 0;
    EXPECT_EQ(event.kind, kind);
    return uint32_t(event.handle);
}
