// The command objects' targets and the department row's group-chat button, the deployment's
// command skins, and the contact rows of the contact page: what each type shows and what its
// buttons reach.
#include <filesystem>
#include <functional>
#include <fstream>
#include <uilib/button.h>
#include <uilib/desktop_open.h>
#include <uilib/log.h>
#include <uilib/message_box.h>
#include <uilib/tile_layout.h>

#include "framework/text.h"
#include "homeview/command_base.h"
#include "homeview/command_button.h"
#include "homeview/contact_item.h"
#include "homeview_fixture.h"
#include "interface/directory_interface.h"
#include "uitest/ui_driver.h"

namespace {

using namespace qel::homeview;
namespace fs = std::filesystem;

constexpr int32_t kRowsMaster = 77;

// Hosts what the tests look at: command objects go into the base fixture's window_, contact rows
// into a window of their own that is made on first use. Both members start empty, so a test pays
// only for the half it needs.
class RowsTest : public HomeviewTest {
protected:
    void SetUp() override {
        HomeviewTest::SetUp();
        regist();
        data().enterprise_mgr->set_master_ent(kRowsMaster);
    }
    // Order matters: window_ was given only the raw pointer of the command, so the command leaves
    // the window before it is destroyed, and both go before the base fixture takes its own parts
    // down.
    void TearDown() override {
        if (command_) window_->RemoveVirtualWindow(command_.get());
        command_.reset();
        rows_window_.reset();
        HomeviewTest::TearDown();
    }
    // Takes over the command and hosts it. The assignment destroys a command shown earlier, so a
    // test that shows several must first remove the old one from window_. The ASSERT leaves only
    // this helper; the calling test goes on.
    void show(std::unique_ptr<command_base> command) {
        command_ = std::move(command);
        ASSERT_NE(window_->AddVirtualWindow(L"commands", command_.get()), nullptr);
    }

    // A window that hands the clicks of its contact rows' buttons to their rows, as the contact
    // page does.
    class rows_window : public TestWindow {
    public:
        rows_window()
            : TestWindow(L"<Window size=\"480,320\"><Font id=\"2\" name=\"WenQuanYi Micro Hei\" size=\"13\"/>"
                         L"<VerticalLayout name=\"rows\" bkcolor=\"#FFFFFFFF\"/></Window>") {}
        // The path of a row's click: the sender is a button, of_button finds the row it belongs
        // to, and that row acts. A sender that belongs to no row gives null and is passed over.
        void Notify(UiLib::TNotifyUI& msg) override {
            if (msg.sType != L"click") return;
            if (contact_item* row = contact_item::of_button(msg.pSender)) row->on_contact_click(msg);
        }
    };
    // Builds a row from the contact skin and appends it below the earlier ones, opening the window
    // on the first call. The id is "7" for each row, so rows differ only by type, value and the
    // two icon switches. A row that can't be created is deleted here, as no container holds it
    // yet, and the result is null.
    contact_item* add_row(int32_t type, const std::wstring& value, bool show_icon = true, bool keep_blank = false) {
        if (!rows_window_) {
            rows_window_ = std::make_unique<rows_window>();
            rows_window_->open();
        }
        auto* row = new contact_item;
        if (!row->create(&rows_window_->GetPaintManager(), L"homeview/contact_item.xml", type, L"7", value, show_icon,
                         keep_blank)) {
            delete row;
            ADD_FAILURE() << "no row";
            return nullptr;
        }
        rows_window_->find<UiLib::CContainerUI>(L"rows")->Add(row);
        return row;
    }
    // A part missing from the skin counts as not shown, so an expected false holds for a hidden
    // part and for an absent one.
    static bool shown(contact_item* row, const wchar_t* part) {
        UiLib::CControlUI* control = row->FindControl(part);
        return control && control->IsVisible();
    }
    // Goes through the control's own activation, not straight to on_contact_click, so the route
    // through Notify and of_button is tested too. The button must exist in the row.
    static void click(contact_item* row, const wchar_t* button) { row->FindControl(button)->Activate(); }

    std::unique_ptr<command_base> command_;
    std::unique_ptr<rows_window> rows_window_;
};

TEST_F(RowsTest, CommandObjectsKnowTheirKindAndTarget) {
    const std::pair<std::unique_ptr<command_base>, int32_t> made[] = {
        {std::make_unique<command_single>(), 0},
        {std::make_unique<command_department>(), 2},
        {std::make_unique<command_tribe>(), 3},
    };
    for (const auto& [command, kind] : made) {
        EXPECT_EQ(command->get_kind(), kind);
        EXPECT_TRUE(command->get_id().empty());
        EXPECT_EQ(command->get_param(), 0);
        // A null id leaves the id empty while the number is still taken over: get_param goes from
        // 0 to 5.
        command->set_target(5, nullptr);
        EXPECT_TRUE(command->get_id().empty());
        EXPECT_EQ(command->get_param(), 5);
    }
}

TEST_F(RowsTest, TheDepartmentRowFillsOneRowWithOrWithoutItsGroupChatButton) {
    const fs::path folder = folder_.path() / "ui_manager";
    fs::create_directories(folder);
    // The skin must be complete on disk before show builds the command. The stream is a temporary,
    // so it is flushed and closed at the end of this statement.
    std::ofstream(folder / "command_department.xml")
        << R"(<Window><CommandLayout name="cmd_layout_dep"><CommandButton name="cmd_btn_im" text="a"/>)"
           R"(<CommandButton text="b"/><CommandButton text="c"/><CommandButton text="d"/></CommandLayout></Window>)";
    show(std::make_unique<command_department>());
    auto& department = static_cast<command_department&>(*command_);
    // The department page has its own row of the same names: look inside this one.
    auto* layout = dynamic_cast<UiLib::CTileLayoutUI*>(command_->GetRoot());
    ASSERT_NE(layout, nullptr);
    UiLib::CControlUI* im = layout->FindControl(L"cmd_btn_im");
    ASSERT_NE(im, nullptr);
    // The column count follows the visible buttons: four in the skin, less the hidden one, gives
    // 3, so the remaining buttons fill the row without a gap. Showing it again must bring back 4.
    department.show_im_button(false);
    EXPECT_EQ(layout->GetColumns(), 3);
    EXPECT_FALSE(im->IsVisible());
    department.show_im_button(true);
    EXPECT_EQ(layout->GetColumns(), 4);
    EXPECT_TRUE(im->IsVisible());
}

TEST_F(RowsTest, TheDeploymentsCommandSkinsGiveEveryButtonACommandAndItsPicture) {
    struct kind {
        std::function<std::unique_ptr<command_base>()> make;
        int buttons;
    };
    // Factories instead of finished objects, because show takes ownership and only one command is
    // hosted at a time.
    const kind kinds[] = {{[] { return std::make_unique<command_single>(); }, 4},
                          {[] { return std::make_unique<command_tribe>(); }, 4},
                          {[] { return std::make_unique<command_department>(); }, 3}};
    for (const kind& each : kinds) {
        show(each.make());
        auto* layout = dynamic_cast<CCommandLayoutUI*>(command_->GetRoot());
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->GetCount(), each.buttons);
        for (int i = 0; i < layout->GetCount(); ++i) {
            auto* button = dynamic_cast<CCommandButtonUI*>(layout->GetItemAt(i));
            ASSERT_NE(button, nullptr);
            EXPECT_NE(button->inner()->GetTag(), 0u) << i;
            const std::wstring image = button->inner()->GetBkImage().str();
            // The picture is an attribute string, and 6 is the length of file=' up to and
            // including the quote. For file='a.png' the match is at 0, start is 6, the closing
            // quote is at 11, and the 5 characters between are a.png. A relative path is looked up
            // from the working directory.
            const size_t start = image.find(L"file='") + 6;
            EXPECT_TRUE(fs::exists(qel::kx::utility::wide_to_utf8(image.substr(start, image.find(L'\'', start) - start))))
                << qel::kx::utility::wide_to_utf8(image);
        }
        // Must come before the next show, whose assignment would otherwise destroy a command the
        // window still hosts.
        window_->RemoveVirtualWindow(command_.get());
        command_.reset();
    }
}

TEST_F(RowsTest, EachRowTypeShowsItsPartsAndTheTelephoneMeetingFollowsTheSwitch) {
    struct row {
        int32_t type;
        int32_t tel_meeting;
        bool text, button1, button2, gap;
    };
    // The switch is off for the phone row and on for the others: the mobile row gains its second
    // button, while the e-mail and gap rows stay without one although the switch is on.
    const row rows[] = {
        {contact_phone, 0, true, true, false, false},
        {contact_mobile, 1, true, true, true, false},
        {contact_email, 1, true, true, false, false},
        {contact_gap, 1, false, false, false, true},
    };
    for (const row& each : rows) {
        SCOPED_TRACE(each.type);
        // Set before the row is built, so that the row is created under this case's setting.
        data().cfg_read_mgr->tel_meeting = each.tel_meeting;
        contact_item* item = add_row(each.type, L"13800000000");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(shown(item, L"contact_text"), each.text);
        EXPECT_EQ(shown(item, L"contact_btn1"), each.button1);
        EXPECT_EQ(shown(item, L"contact_btn2"), each.button2);
        EXPECT_EQ(shown(item, L"contact_interval"), each.gap);
    }
    // Without its icon and without keeping the place, the icon's place is a thin grey line.
    contact_item* plain = add_row(contact_email, L"a@b.cn", false, false);
    UiLib::CControlUI* icon = plain->FindControl(L"contact_class");
    EXPECT_EQ(icon->GetFixedWidth(), 1);
    EXPECT_EQ(icon->GetBkColor(), 0xffdadadau);
    contact_item* kept = add_row(contact_email, L"a@b.cn", false, true);
    EXPECT_NE(kept->FindControl(L"contact_class")->GetFixedWidth(), 1);
}

TEST_F(RowsTest, RowButtonsCallMeetAndWrite) {
    data().cfg_read_mgr->tel_meeting = 1;
    contact_item* first = add_row(contact_phone, L"010-1234");
    contact_item* second = add_row(contact_mobile, L"13800000000");
    click(first, L"contact_btn1");
    EXPECT_EQ(record_.lines, (std::vector<std::string>{"voice_call 010-1234"}));

    // Both meeting buttons open the same meeting address: the number is no part of it.
    record_.lines.clear();
    click(first, L"contact_btn2");
    click(second, L"contact_btn2");
    // Stops the test here if a click left no line, since the next checks index both.
    ASSERT_EQ(record_.lines.size(), 2u);
    EXPECT_EQ(record_.lines[0], record_.lines[1]);
    EXPECT_EQ(record_.lines[0].rfind("open_url ", 0), 0u);
    // The fields after the address are mode 0, tab id 3, the enterprise 77 set in SetUp as
    // kRowsMaster, and maximised 0.
    EXPECT_NE(record_.lines[0].find(" 0 3 77 0"), std::string::npos) << record_.lines[0];

    std::vector<std::wstring> opened;
    bool handler = false;
    // Answers false throughout, as if no program took the address. The lambdas here and below hold
    // references to locals, so the opener and the log sink must be put back before the test
    // returns.
    const auto previous = UiLib::SetDesktopOpener([&](const std::wstring& url) {
        opened.push_back(url);
        return handler;
    });
    std::vector<std::wstring> toolkit_lines;
    UiLib::SetLogSink([&](const std::wstring& line) { toolkit_lines.push_back(line); });
    UiLib::MessageBoxW::SetUnattendedAnswer(1);
    click(add_row(contact_email, L""), L"contact_btn1");
    EXPECT_TRUE(opened.empty()) << "an empty address opens nothing";
    // The & in the address is escaped as %26, while the dot and the @ stay as they are.
    click(add_row(contact_email, L"li.na&x@example.com"), L"contact_btn1");
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"mailto:li.na%26x@example.com"}));
    // Counts over both e-mail clicks, so exactly one also means that the empty address raised no
    // such box.
    const auto boxes = std::count_if(toolkit_lines.begin(), toolkit_lines.end(), [](const std::wstring& line) {
        return line.find(L"message box") != std::wstring::npos && line.find(L"邮件程序") != std::wstring::npos;
    });
    EXPECT_EQ(boxes, 1) << "no mail program: the box says so";
    UiLib::MessageBoxW::SetUnattendedAnswer(-1);
    UiLib::SetLogSink({});
    UiLib::SetDesktopOpener(previous);
}

}  // namespace
