#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "interface/player_interface.h"
#include "player/dll_object.h"
#include "temp_folder.h"

// Counts the ends it is told of.
struct end_counter final : qel::player::IPlayEventCallback {
    void OnPlayEnd() override { ++ends; }
    int ends = 0;
};

// A host that keeps the subscriptions modules register.
class subscribing_host : public fake_host {
public:
    struct subscription {
        int32_t event_type;
        void* module;
        std::vector<int32_t> ids;
    };
    bool register_item(void* item, int32_t kind, intptr_t) override;
    std::vector<subscription> subscriptions;
};

// The player module registered with a host, its interface queried once; voice messages and
// the audio graph play on the file speaker of the test's folder.
class PlayerTest : public ::testing::Test {
protected:
    explicit PlayerTest(sipua::get_vmsg_api_fn vmsg_api = nullptr);
    ~PlayerTest() override;

    TempFolder folder;
    const std::string speaker = folder / "speaker.wav";
    subscribing_host host;
    qel::player::dll_object* plugin;
    qel::player::player_interface* player = nullptr;
};
