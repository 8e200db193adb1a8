/*
 * Checks that the plug-in's interface getters look their module up in the host afresh on each
 * call. The test asks with the modules absent, then present, then removed again, and compares the
 * returned pointers and the logged failures.
 */
#include <cwchar>
#include <gtest/gtest.h>

#include "interface/idll.h"
#include "interface/module_ids.h"
#include "plugin_fixture.h"

namespace {

// A module that answers one interface name with a marker object. Not a module base: that one
// detaches the log on destruction, and in this program the log is the plug-in's own.
class answering_module : public qel::kx::idll {
public:
    answering_module(const wchar_t* file, const wchar_t* answered) : file_(file), answered_(answered) {}

    const wchar_t* name() override { return file_; }
    const wchar_t* file_name() override { return file_; }

    bool query_interface(void** out, const wchar_t* name) override {
        // A refusal leaves *out untouched, so a getter receives the marker only by asking for
        // exactly the answered name.
        if (!out || std::wcscmp(name, answered_) != 0) return false;
        *out = &marker;
        return true;
    }

    int marker = 0;

private:
    const wchar_t* file_;
    const wchar_t* answered_;
};

using Getters = PluginTest;

TEST_F(Getters, AskTheirModulesOnEveryCall) {
    namespace ids = qel::kx::module_ids;
    EXPECT_EQ(plugin_->get_browser_interface(), nullptr);
    EXPECT_EQ(plugin_->get_capture_screen_interface(), nullptr);
    EXPECT_EQ(host_.log.count(L"524 query_interface [INTERFACE_BROWSER] from [idll.browser.dll] failed"), 1);
    EXPECT_EQ(
        host_.log.count(L"524 query_interface [INTERFACE_CAPTURE_SCREEN] from [idll.popkit.dll] failed"), 1);

    answering_module browser(L"browser.dll", L"browser_interface");
    answering_module popkit(L"popkit.dll", L"capture_screen_interface");
    // The host map holds plain pointers to these two locals, so the entries are erased before the
    // test body ends and the modules go away.
    host_.modules[ids::browser] = &browser;
    host_.modules[ids::popkit] = &popkit;
    EXPECT_EQ(static_cast<void*>(plugin_->get_browser_interface()), &browser.marker);
    EXPECT_EQ(static_cast<void*>(plugin_->get_capture_screen_interface()), &popkit.marker);
    host_.modules.erase(ids::browser);
    host_.modules.erase(ids::popkit);
    EXPECT_EQ(plugin_->get_browser_interface(), nullptr) << "nothing is kept between calls";
    // One failure comes from the first ask and one from the ask after the erase; the successful
    // call between them adds none.
    EXPECT_EQ(host_.log.count(L"query_interface [INTERFACE_BROWSER]"), 2);
}

}  // namespace
