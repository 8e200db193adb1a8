// The nickname window and the main window's first-login prompt, over the real global data and
// the recording common-dialogs plug-in.
#include <QImage>
#include <QPainter>
#include <filesystem>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_modify_nickname.h"
#include "ferlo_host/main_object.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "main_window_tree.h"
#include "uilib/dispatcher.h"
#include "uilib/gif.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uitest/ui_driver.h"
#include "winport/profile.h"

using namespace ferlo;
namespace events = qel::kx::events;

namespace {

class Nickname : public MainWindowTree {
protected:
    // The signed-in user's record as a first login leaves it.
    void sign_in_as(const wchar_t* account, const wchar_t* name, const wchar_t* face, bool first_login) {
        ASSERT_TRUE(manager->main().set_account_dir(account));
        qel::glb::iuser_mgr* users = data().user_mgr.get();
        users->lock();
        qel::kx::interface_lock guard(users);
        users->account->assign(account);
        users->user->nickname->assign(name);
        users->user->face_url->assign(face);
        users->state = first_login ? 1 : 0;
    }
    std::wstring user_config() const {
        return std::wstring(manager->main().get_path(qel::kx::path_account)) + L"user_config.ini";
    }
    // Runs the first-login check as event 24241 does; a nickname window that opens is closed from
    // inside its modal loop. True when one opened.
    bool check_first_login() {
        bool opened = false;
        UiLib::Dispatcher::Post([&] {
            if (dlg_modify_nickname* prompt = dlg_modify_nickname::open_window()) {
                opened = true;
                prompt->Close(0);
            }
        });
        get_main_event_center().SendEvent(events::WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS, 0, 0);
        // The look for the window has run, inside the window's modal loop or after the event.
        EXPECT_TRUE(uitest::pump_posted());
        return opened;
    }
};

}  // namespace

TEST_F(Nickname, FirstLoginOpensTheWindowOncePerAccountForAnUnnamedUserWithoutHeadImage) {
    struct which {
        const char* label;
        bool named_after_account;
        const wchar_t* face;
        bool first_login;
        bool opens;
        int marked;
    };
    int accounts = 0;
    for (const which& each : {which{"named after the account", true, L"", true, true, 1},
                              which{"another name", false, L"", true, false, 1},
                              which{"a head image", true, L"face.png", true, false, 1},
                              which{"not a first login", true, L"", false, false, 0}}) {
        SCOPED_TRACE(each.label);
        const std::wstring account = L"acc" + std::to_wstring(++accounts);
        sign_in_as(account.c_str(), each.named_after_account ? account.c_str() : L"Someone", each.face,
                   each.first_login);
        EXPECT_EQ(check_first_login(), each.opens);
        EXPECT_EQ(winport::get_profile_int(L"note", L"first_login", 0, user_config()), each.marked);
        EXPECT_FALSE(check_first_login()) << "a second check opens nothing";
    }
}

namespace {

// A nickname window over the main window, shown without its modal loop so the test drives it.
class NicknameWindow : public MainWindowTree {
protected:
    void SetUp() override {
        MainWindowTree::SetUp();
        prompt = new dlg_modify_nickname(window);
        prompt_handle = prompt->Create(handle, L"nickname", dlg_modify_nickname::window_style, 0);
        ASSERT_NE(prompt_handle, nullptr);
        prompt->ShowWindow(true, true);
    }
    void TearDown() override {
        if (UiLib::IsWindow(prompt_handle)) {
            prompt->Close(0);
            EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(prompt_handle); }));
        }
        MainWindowTree::TearDown();
    }
    UiLib::CPaintManagerUI& ppm() { return prompt->GetPaintManager(); }
    UiLib::CRichEditUI& edit() {
        return *dynamic_cast<UiLib::CRichEditUI*>(ppm().FindControl(L"edit_nick_name"));
    }
    UiLib::CControlUI& part(const wchar_t* name) { return *ppm().FindControl(name); }
    void expect_look(dlg_modify_nickname::look look) {
        EXPECT_EQ(prompt->state(), look);
        EXPECT_EQ(part(L"error_note").IsVisible(), look == dlg_modify_nickname::look::error);
        EXPECT_EQ(part(L"gif_loading").IsVisible(), look == dlg_modify_nickname::look::sending);
        EXPECT_EQ(part(L"btn_next").IsEnabled(), look != dlg_modify_nickname::look::sending);
        EXPECT_EQ(edit().GetBkImage().str().find(L"edit_error") != std::wstring::npos,
                  look == dlg_modify_nickname::look::error);
    }
    void type(const std::wstring& text) {
        ASSERT_TRUE(uitest::click(*prompt, ppm(), L"edit_nick_name"));
        uitest::type_text(*prompt, text);
    }

    dlg_modify_nickname* prompt = nullptr;
    UiLib::HWND prompt_handle = nullptr;
};

}  // namespace

TEST_F(NicknameWindow, EmptyNameShowsTheLocalErrorAndTypingReturnsToEditing) {
    expect_look(dlg_modify_nickname::look::editing);
    ASSERT_TRUE(uitest::click(*prompt, ppm(), L"btn_next"));
    expect_look(dlg_modify_nickname::look::error);
    EXPECT_EQ(part(L"error_note").GetText(), L"昵称不能为空");
    type(L"  ");
    expect_look(dlg_modify_nickname::look::editing);

    // Blanks are a name; without the bridge the window stays busy until the user types again.
    ASSERT_TRUE(uitest::click(*prompt, ppm(), L"btn_next"));
    EXPECT_TRUE(logged("dlg_modify_nickname::commit() query_interface_ex IImUser failed!"));
    expect_look(dlg_modify_nickname::look::sending);
    type(L"x");
    expect_look(dlg_modify_nickname::look::editing);
}

TEST_F(NicknameWindow, ServiceRefusalShowsItsTextAndSuccessOpensTheHeadEditorOverTheMainWindow) {
    qel::kx::str_impl refusal;
    refusal.assign(L"昵称包含不允许的文字");
    get_main_event_center().SendEvent(events::EVT_EDIT_USER_INFO_FAILED, 0,
                                      reinterpret_cast<UiLib::LPARAM>(static_cast<qel::kx::istr*>(&refusal)));
    expect_look(dlg_modify_nickname::look::error);
    EXPECT_EQ(part(L"error_note").GetText(), L"昵称包含不允许的文字");

    get_main_event_center().SendEvent(events::EVT_EDIT_USER_INFO_SUCCESS, 0, 0);
    EXPECT_TRUE(UiLib::IsWindow(prompt_handle)) << "never closed inside the event's delivery";
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(prompt_handle); }));
    EXPECT_EQ(tree.record_starting("popkit.dll edit_head_image"),
              (std::vector<std::string>{"popkit.dll edit_head_image ferlo_main"}))
        << "the editor opens over the main window once the nickname window is hidden";
}

TEST_F(NicknameWindow, TheBusyAnimationIsARingOfDotsWhoseBrightestDotTurns) {
    auto* busy = dynamic_cast<UiLib::CGifAnimUI*>(&part(L"gif_loading"));
    ASSERT_NE(busy, nullptr);
    const UiLib::CGifFrames& frames = busy->GetFrames();
    ASSERT_EQ(frames.GetFrameCount(), 8);
    EXPECT_EQ(frames.GetImageSize().cx, 48);
    EXPECT_EQ(frames.GetFrameDelay(0), 100u);
    // Frame 0 lights the top dot, the next frame the one to its right; drawn over white.
    UiLib::CGifFrames player;
    ASSERT_TRUE(player.Load((UiLib::CPaintManagerUI::GetResourcePath().str() + L"main/loading.gif").c_str()));
    std::vector<QImage> drawn;
    for (int frame = 0; frame < 2; ++frame) {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        player.Draw(painter, UiLib::RECT{0, 0, 48, 48});
        painter.end();
        drawn.push_back(image);
        player.NextFrame();
    }
    const QPoint top(24, 7);
    const QPoint right_of_top(36, 12);
    EXPECT_LT(qRed(drawn[0].pixel(top)), 0x50) << "the top dot is the strong blue";
    EXPECT_GT(qBlue(drawn[0].pixel(top)), 0xD0);
    EXPECT_LT(qRed(drawn[1].pixel(right_of_top)), 0x50);
    EXPECT_GT(qRed(drawn[1].pixel(top)), qRed(drawn[0].pixel(top))) << "and fades a step later";
    EXPECT_EQ(qRed(drawn[0].pixel(0, 0)), 0xFF) << "the corners stay clear";
}
