// Two copies of the installed program on a private X server (xvfb-run), signed in as two accounts
// against the loopback service: the first holds the global hot keys; when it leaves on another
// process's leave record, it tells the second, which registers the keys itself.
#include <chrono>

#include "dist_copy.h"
#include "x11_key_grab.h"

using namespace std::chrono_literals;

namespace {

// The user's default keys (the data store's table): Ctrl+Alt with these letters.
constexpr char kDefaultKeys[] = {'a', 'z', 's', 'w'};
constexpr uint16_t kDefaultModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// The log line of a hot-key state delivered to the plug-ins, one per key and registration; each
// is posted after its key's registration ended.
const std::string kStatePosted = "__dispatch_sys_event: event_type = 3, ev = 21136";
constexpr size_t kKeys = std::size(kDefaultKeys);

// How many of the default keys another X client holds now.
size_t keys_held_elsewhere() {
    x11_key_grab probe;
    size_t held = 0;
    for (const char key : kDefaultKeys)
        if (probe.held_by_another(key, kDefaultModifiers)) ++held;
    return held;
}

class DistHotKeysX11 : public DistSignIn {
protected:
    void SetUp() override {
        with_second_home = true;
        DistSignIn::SetUp();
    }
    running_copy::options on_display(
        std::vector<std::pair<std::string, std::string>> environment = {}) const {
        return {.arguments = {}, .environment = std::move(environment), .on_display = true};
    }
    // Waits until the copy posted `count` hot-key states.
    static bool states_posted(running_copy& copy, size_t count) {
        return copy.wait_until([&] { return copy.occurrences(kStatePosted) >= count; }, 60s);
    }
};

}  // namespace

TEST_F(DistHotKeysX11, WhenTheFirstCopyLeavesTheSecondRegistersTheKeys) {
    running_copy first(program(), on_display());
    ASSERT_TRUE(first.wait_for("dlg_login::show_main_wnd() close", 60s)) << first.output();
    ASSERT_TRUE(states_posted(first, kKeys)) << first.output();
    EXPECT_EQ(keys_held_elsewhere(), kKeys) << "the first copy holds every key";

    running_copy second(program(), on_display(second_home_environment()));
    ASSERT_TRUE(second.wait_for("dlg_login::show_main_wnd() close", 60s)) << second.output();
    ASSERT_TRUE(states_posted(second, kKeys)) << second.output();
    EXPECT_EQ(services.lc.logged_in_links(), 2u) << "two accounts signed in";

    const auto main_window = published_window(L"ferlo_main", first.pid(), 20s);
    ASSERT_TRUE(main_window) << first.output();
    EXPECT_TRUE(send_record(*main_window, ferlo::make_process_work(ferlo::command_leave, 0, L"")));
    EXPECT_EQ(first.wait_exit(60s), 0) << first.output();

    // The first copy's notice: the second registers its keys again, now free.
    EXPECT_TRUE(second.wait_for("dlg_ferlo_main::do_process_work(): param: 4", 30s)) << second.output();
    ASSERT_TRUE(states_posted(second, 2 * kKeys)) << second.output();
    EXPECT_EQ(keys_held_elsewhere(), kKeys) << "the second copy holds every key";
}
