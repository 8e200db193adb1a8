// The web tabs of a group conversation over the real global data, with a recording page control.
#include <qel_browser/cef_browser_ui.h>

#include "panel_fixture.h"
#include "panel_test_host.h"
#include "recording_page.h"
#include "talkpane/panel_web.h"

namespace {

using namespace qel::talkpane;

class WebPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        previous_ = panel_cef_base::set_control_factory([this] { return new recording_page(pages_); });
        host_window_ = std::make_unique<panel_test_host>(3, L"300");
        host_window_->open();
    }
    void TearDown() override {
        host_window_.reset();
        panel_cef_base::set_control_factory(previous_);
        PanelTest::TearDown();
    }
    void configure(const wchar_t* key, const wchar_t* url) {
        data().web_srv_ini_op->set_string(L"DEFAULT", key, url);
    }
    // The page a panel of `tab` would show in group 300.
    template <class Panel>
    std::wstring page_of() {
        Panel panel(L"300");
        EXPECT_NE(host_window_->AddVirtualWindow(UiLib::CDuiString(L"slot_right"), &panel), nullptr);
        const std::wstring url = panel.page_url();
        host_window_->RemoveVirtualWindow(&panel);
        return url;
    }

    std::vector<std::wstring> pages_;
    std::unique_ptr<panel_test_host> host_window_;
    panel_cef_base::control_factory previous_;
};

TEST_F(WebPanel, PageUrlsByTab) {
    configure(L"pc_shared_space_url", L"https://space.example/s");
    configure(L"pc_album_url", L"https://album.example/a?g=#GID");
    configure(L"pc_homework_url", L"https://todo.example/#ID/list");
    EXPECT_EQ(page_of<panel_shared_space>(), L"https://space.example/s?clanId=300");
    EXPECT_EQ(page_of<panel_photo>(), L"https://album.example/a?g=300");
    EXPECT_EQ(page_of<panel_todo>(), L"https://todo.example/300/list");
    EXPECT_EQ(page_of<panel_vote>(), L"") << "an unconfigured key";

    configure(L"pc_shared_space_url", L"https://space.example/s?x=1");
    EXPECT_EQ(page_of<panel_shared_space>(), L"https://space.example/s?x=1&clanId=300");

    // A preset of the frame is the page as given.
    host_window_->presets[3] = L"https://given.example/p?clanId=9#GID";
    host_window_->presets[6] = L"https://given.example/vote";
    EXPECT_EQ(page_of<panel_shared_space>(), L"https://given.example/p?clanId=9#GID");
    EXPECT_EQ(page_of<panel_vote>(), L"https://given.example/vote");
}

TEST_F(WebPanel, EachSelectionLoadsThePageAfresh) {
    configure(L"pc_vote_url", L"https://vote.example/#GID");
    panel_vote panel(L"300");
    panel.Reload();
    EXPECT_TRUE(pages_.empty()) << "nothing before the control exists";
    ASSERT_NE(host_window_->AddVirtualWindow(UiLib::CDuiString(L"slot_right"), &panel), nullptr);
    ASSERT_NE(panel.control(), nullptr);
    panel.Reload();
    panel.Reload();
    EXPECT_EQ(pages_,
              (std::vector<std::wstring>{L"home https://vote.example/300", L"load https://vote.example/300",
                                         L"load https://vote.example/300"}));
    host_window_->RemoveVirtualWindow(&panel);
}

}  // namespace
