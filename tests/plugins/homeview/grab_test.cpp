// Grabs of the right-hand area at the scale of this run (grab_checks::scale(), 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists): the initial page's logo and line, a
// member tile on a phone and one notice card of each template.
#include <QImage>
#include <QString>
#include <cstdlib>
#include <uilib/tab_layout.h>
#include <vector>

#include "grab_checks.h"
#include "homeview/auto_label.h"
#include "homeview/busi_notice_block.h"
#include "homeview/busi_notice_cards.h"
#include "homeview/busi_notice_multi_child.h"
#include "homeview/label_multi.h"
#include "homeview/member_item.h"
#include "homeview/contact_item.h"
#include "homeview/dlg_busi_notice_panel.h"
#include "homeview/dlg_depart_abstract.h"
#include "homeview/dlg_depart_panel.h"
#include "homeview/dlg_single_abstract.h"
#include "homeview/dlg_single_panel.h"
#include "homeview/dlg_impl.h"
#include "homeview/dlg_tribe_abstract.h"
#include "homeview/dlg_tribe_panel.h"
#include "homeview/tribe_abstract_item.h"
#include "homeview_fixture.h"
#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_param.h"
#include "notice_center_stand_in.h"
#include "interface/notice_interface.h"
#include "uitest/ui_driver.h"

namespace {

// A screen that holds the main window's 960 x 640 at 200 % (the default offscreen screen is
// 800 x 800 device pixels).
const bool scaled = [] {
    // A namespace-scope initializer runs before main(), early enough for Qt, which reads both
    // variables when the application object is built. setenv() returns 0 on success, so scaled is
    // true only when both were set; the tests assert it before they trust any pixel.
    return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0 &&
           setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + OFFSCREEN_SCREEN).c_str(), 1) == 0;
}();
// Control positions are in layout units and grabs in device pixels. Lengths are therefore
// multiplied by kScale and pixel counts by its square: a minimum of 20 pixels at scale 1 becomes
// 80 at scale 2.
const int kScale = grab_checks::scale();

using namespace qel::homeview;

// Converts each grab to one pixel format, so the colour checks read the same layout whatever the
// driver returns.
QImage grab_of(UiLib::CWindowWnd& window, const char* name) {
    const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    // Grabs are kept only when this variable names a folder. "tribe_page" at scale 2 is saved as
    // tribe_page_2x.png, and a later grab of the same name replaces it, so of the "tab_strip"
    // grabs only the last one stays.
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/%1_%2x.png").arg(name).arg(kScale), "PNG");
    return image;
}

// The page's tab strip (概况, 聊天记录, 文件 ...): only the chosen tab's caption is blue, and a click
// on another tab moves the mark there.
void expect_tab_strip_marked(UiLib::CWindowWnd& window, UiLib::CControlUI* page,
                             const std::vector<const wchar_t*>& names) {
    // Counts pixels whose blue exceeds their red by more than 80. White and grey have equal
    // channels and count nothing, while a blue such as (0, 120, 215) counts.
    const auto blue = [&](const QImage& grab, const wchar_t* name) {
        // The rectangle is scaled first and then walked device pixel by device pixel, with right
        // and bottom left out.
        const UiLib::RECT rc = page->FindControl(name)->GetPos();
        int count = 0;
        for (int y = rc.top * kScale; y < rc.bottom * kScale; ++y)
            for (int x = rc.left * kScale; x < rc.right * kScale; ++x)
                count += qBlue(grab.pixel(x, y)) > qRed(grab.pixel(x, y)) + 80;
        return count;
    };
    // Every tab takes a turn as the chosen one, and each turn checks all the tabs, so a mark left
    // behind on the previous tab fails as surely as one missing from the new tab.
    for (const wchar_t* chosen : names) {
        SCOPED_TRACE(QString::fromWCharArray(chosen).toStdString());
        auto* option = dynamic_cast<UiLib::COptionUI*>(page->FindControl(chosen));
        ASSERT_NE(option, nullptr);
        const UiLib::RECT at = option->GetPos();
        // The point stays in layout units, like GetPos(); only reading the grab needs kScale.
        const UiLib::POINT middle{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
        ASSERT_TRUE(uitest::click_at(window, middle));
        ASSERT_TRUE(option->IsSelected());
        // A new grab for each click, since an earlier image would still show the mark on the
        // previous tab.
        const QImage grab = grab_of(window, "tab_strip");
        for (const wchar_t* name : names) {
            // Compares pointers, not text. That is enough here because both loops walk the same
            // vector, so equal pointers mean the same element.
            if (name == chosen)
                EXPECT_GT(blue(grab, name), 20 * kScale * kScale) << "the chosen tab";
            else
                EXPECT_EQ(blue(grab, name), 0) << QString::fromWCharArray(name).toStdString();
        }
    }
}

TEST_F(HomeviewTest, TheInitialPageShowsTheLogoInTheRightHandArea) {
    ASSERT_TRUE(scaled);
    window_->ShowWindow(true, false);
    regist();
    // The layout is brought up to date before the grab, so the positions read afterwards match
    // what was drawn.
    window_->TestWindow::GetPaintManager().UpdateLayout();
    const QImage grab = grab_of(*window_, "right_panel");
    // Proves that the scale took effect: a client area 960 wide must give a grab 1920 wide at
    // scale 2. Otherwise each scaled coordinate below would point at the wrong pixels.
    ASSERT_EQ(grab.width(), window_->TestWindow::GetPaintManager().GetClientSize().cx * kScale);
    UiLib::CControlUI* logo = window_->find<UiLib::CControlUI>(L"homeview_init_logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_NE(logo->GetBkImage().str().find(L"skins/logo/gray_100.png"), std::wstring::npos);
    EXPECT_GT(grab_checks::ink(grab, logo->GetPos(), kScale), 1000 * kScale * kScale) << "the logo is drawn";
    // Scale 1 has no use for the @2x picture, so this check is left to the other run.
    if (kScale == 2) {
        EXPECT_GT(grab_checks::odd_steps(grab, logo->GetPos(), kScale), 0) << "from its @2x twin";
    }
    // Under the logo, one line tells the user what to do with the empty area.
    UiLib::CControlUI* tip = window_->find<UiLib::CControlUI>(L"homeview_init_tip");
    ASSERT_NE(tip, nullptr);
    const QString words = QString::fromStdWString(tip->GetText().GetData());
    EXPECT_EQ(words, QStringLiteral("在左侧选择联系人、群组或部门，这里显示它的资料"));
    // Ink alone cannot tell real characters from the boxes drawn for missing ones, so the words
    // are also checked for glyphs.
    EXPECT_TRUE(grab_checks::has_glyphs(words));
    EXPECT_GE(tip->GetPos().top, logo->GetPos().bottom);
    EXPECT_GT(grab_checks::ink(grab, tip->GetPos(), kScale), 200 * kScale * kScale) << "the line is drawn";
    // The middle is taken from the columns that carry ink, because the control may be wider than
    // its words.
    const auto columns = grab_checks::inked_columns(grab, tip->GetPos(), kScale);
    const int drawn_middle = (columns.first + columns.second) / 2;
    // In device pixels, like the inked columns: a logo from 300 to 400 has its middle at 700 at
    // scale 2, and the line may be off by 6 there.
    const int logo_middle = (logo->GetPos().left + logo->GetPos().right) * kScale / 2;
    EXPECT_LE(std::abs(drawn_middle - logo_middle), 3 * kScale) << "centred under the logo";
}

TEST_F(HomeviewTest, AMemberTileOnAPhoneShowsItsBadgeAndName) {
    ASSERT_TRUE(scaled);
    regist();
    data().user_status_mgr->set_status(21, 0);
    // Device 2 is the one for which the badge check below expects ios.png. It is set before the
    // tile exists, so the tile is built with the status already in place.
    data().user_status_mgr->set_status_device(21, 2);
    // A small window of its own, with one column and its own default font, so the tile is measured
    // apart from the main window's skin.
    TestWindow grid_window(
        L"<Window size=\"200,160\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" default=\"true\"/>"
        L"<VerticalLayout bkcolor=\"#FFFFFFFF\"><MemberLayout name=\"grid\" columns=\"1\"/></VerticalLayout></Window>",
        [](const std::wstring& tag) -> UiLib::CControlUI* {
            // Supplies the one tag in this markup that needs the plugin's own class and returns
            // null for other tags.
            return tag == L"MemberLayout" ? new CMemberLayoutUI : nullptr;
        });
    grid_window.open(true);
    // The tile goes to the grid and is not deleted here. It has a usable position only after the
    // UpdateLayout() that follows.
    auto* tile = new CMemberItemUI(21, L"张三丰");
    grid_window.find<CMemberLayoutUI>(L"grid")->add(tile);
    grid_window.GetPaintManager().UpdateLayout();
    const QImage grab = grab_of(grid_window, "member_tile");
    EXPECT_GT(grab_checks::ink(grab, tile->badge()->GetPos(), kScale), 40 * kScale * kScale) << "ios.png";
    const UiLib::RECT tile_rect = tile->GetPos();
    // The strip starts 86 units below the tile's top, which leaves the face out, so the face's ink
    // cannot pass for the name.
    const UiLib::RECT name{tile_rect.left, tile_rect.top + 86, tile_rect.right, tile_rect.bottom};
    EXPECT_GT(grab_checks::ink(grab, name, kScale), 60 * kScale * kScale) << "the name under the face";
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("张三丰")));
    grid_window.Close();
    // grid_window is a local object, so the test waits until its handle is gone before the object
    // leaves scope.
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(grid_window.GetHWND()); }));
}

// One card at a time on a page of the right-hand area, whose skin defines the cards' fonts.
class NoticeCardGrab : public HomeviewTest {
protected:
    // Leaves page 1 of the tabs selected and page_ pointing at it, the notice interface in
    // notices_, and a picture of one flat colour on disk for the cards that show images.
    void SetUp() override {
        HomeviewTest::SetUp();
        ASSERT_TRUE(scaled);
        window_->ShowWindow(true, false);
        regist();
        tabs()->SelectItem(1);
        page_ = static_cast<UiLib::CContainerUI*>(tabs()->GetItemAt(1));
        void* found = nullptr;
        // The result comes back as a bare pointer, so the cast below is right only as long as it
        // names the same interface as the string asked for here.
        ASSERT_TRUE(host_.query_interface_ex(&found, qel::kx::module_ids::recstore, L"INoticeOp"));
        notices_ = static_cast<qel::data::INoticeOp*>(found);
        QImage picture(400, 200, QImage::Format_ARGB32);
        // With one flat colour, a single pixel is enough to prove that the picture was drawn.
        picture.fill(QColor(0x2E, 0x7D, 0x5B));
        ASSERT_TRUE(picture.save(QString::fromStdString((folder_.path() / "picture.png").string())));
    }
    void TearDown() override {
        // Released before the base class takes down the fixture that supplied it.
        notices_->release();
        HomeviewTest::TearDown();
    }

    UiLib::CPaintManagerUI* manager() { return &window_->TestWindow::GetPaintManager(); }

    // Fills the fields of all the templates at once; a test clears or changes what its card should
    // not have. The caller holds a reference to the record, and the card tests release it once the
    // card is made.
    qel::data::IBizNoticeInfo* notice(const wchar_t* template_code) {
        qel::data::IBizNoticeInfo* made = notices_->create_BizNotice(nullptr);
        made->templateCode->assign(template_code);
        made->subject->assign(L"十二月电费账单");
        made->enterName->assign(L"城市电力公司");
        made->summary->assign(L"本期用电三百二十度，请于月底前缴费");
        made->imageUrl->assign(L"https://s.example/p.png");
        made->form->assign(
            LR"([{"name":"户号","value":"一二三四五六"},{"name":"金额","value":"一百八十元"}])");
        made->rich->assign(
            LR"([{"text":"应缴金额","align":"center","font":{"fontSize":1,"fontColor":"#333333","fontWeight":true}}])");
        // Two links, which is why the bill card's child list must count 2.
        made->detailLink->assign(
            LR"([{"desc":"查看账单详情","pcLinkUrl":"https://s.example/1"},{"desc":"立即缴费","pcLinkUrl":"https://s.example/2"}])");
        // The two raw literals join into one array of two entries, which become the multi-image
        // card's two children.
        made->multiContent->assign(
            LR"([{"subject":"电费优惠活动开始了","pcLinkUrl":"https://s.example/m1","imageUrl":"a"},)"
            LR"({"subject":"节约用电小窍门","pcLinkUrl":"https://s.example/m2","imageUrl":"b"}])");
        // The count and the flag stand behind the attachment and need_reply badges that the
        // single-image test looks for.
        made->attachNum = 3;
        made->feedbackFlag = 1;
        return made;
    }

    // Puts the card on the page and fills it.
    void place(BusiNoticeItemBase* card) {
        page_->Add(card);
        card->Display();
    }
    // Lays the page out (the auto heights settle over a few passes) and grabs it.
    QImage grab(const char* name) {
        // Each pass asks for a new layout first, so that it measures again with the heights the
        // pass before arrived at.
        for (int pass = 0; pass < 4; ++pass) {
            manager()->NeedUpdate();
            manager()->UpdateLayout();
        }
        return grab_of(*window_, name);
    }
    // For cards that need nothing between filling and drawing. Tests that set a flag or a picture
    // in between call place() and grab() themselves.
    QImage show(BusiNoticeItemBase* card, const char* name) {
        place(card);
        return grab(name);
    }

    UiLib::CContainerUI* page_ = nullptr;
    qel::data::INoticeOp* notices_ = nullptr;
};

TEST_F(NoticeCardGrab, ABillCardShowsItsTitleRowsLinksAndNewMarkers) {
    qel::data::IBizNoticeInfo* record = notice(L"pure_text_bill");
    auto* card = BusiNoticeItemBill::create(manager(), L"homeview/BusiNoticeItemBill.xml", record);
    // The test gives up its reference before the card is displayed, so place() has to work from
    // what the card itself kept.
    record->release();
    ASSERT_NE(card, nullptr);
    place(card);
    card->set_new_flag(true);
    // The local variable already hides the member function of the same name in its own
    // initializer, hence this->.
    const QImage grab = this->grab("pure_text_bill");
    busi_notice_block* block = card->block();
    ASSERT_NE(block, nullptr);
    EXPECT_GT(grab_checks::ink(grab, block->title()->GetPos(), kScale), 150 * kScale * kScale) << "the title";
    EXPECT_GT(grab_checks::ink(grab, block->form()->GetPos(), kScale), 150 * kScale * kScale) << "the rows";
    EXPECT_GT(grab_checks::ink(grab, block->rich()->GetPos(), kScale), 40 * kScale * kScale) << "the line";
    // Asserted before the cast, since GetItemAt(0) is only worth reading when the links were made.
    ASSERT_EQ(card->child_list()->GetCount(), 2);
    auto* link = static_cast<BusiNoticeItemLink*>(card->child_list()->GetItemAt(0));
    EXPECT_GT(grab_checks::ink(grab, link->new_marker()->GetPos(), kScale), 20 * kScale * kScale)
        << "new.png";
    EXPECT_GT(grab_checks::ink(grab, link->GetPos(), kScale), 200 * kScale * kScale) << "title and arrow";
    EXPECT_TRUE(
        grab_checks::has_glyphs(QStringLiteral("十二月电费账单户号金额一百八十元应缴查看详情立即缴费")));
}

TEST_F(NoticeCardGrab, ASingleImageCardShowsItsPictureSummaryAndBadges) {
    qel::data::IBizNoticeInfo* record = notice(L"single_text_general");
    auto* card =
        BusiNoticeItemSingleImage::create(manager(), L"homeview/BusiNoticeItemSingleImage.xml", record);
    record->release();
    ASSERT_NE(card, nullptr);
    place(card);
    card->set_image(folder_.wide("picture.png").c_str(), 0);
    const QImage grab = this->grab("single_text_general");
    auto* block = dynamic_cast<BusiNoticeItemMain*>(card->block());
    ASSERT_NE(block, nullptr);
    const UiLib::RECT picture = block->FindControl(L"image")->GetPos();
    // The offsets are added in layout units and then scaled: with left = 30 the column is 220, or
    // 440 at scale 2. An exact colour match is possible because the picture is one flat colour.
    EXPECT_EQ(grab.pixelColor((picture.left + 190) * kScale, (picture.top + 95) * kScale),
              QColor(0x2E, 0x7D, 0x5B))
        << "the picture fills its control";
    EXPECT_GT(grab_checks::ink(grab, block->FindControl(L"summary")->GetPos(), kScale),
              150 * kScale * kScale);
    const UiLib::RECT badge = block->FindControl(L"attachment")->GetPos();
    // Looks only at a 16 by 16 square inside the badge, 8 from its left and 4 from its top, so the
    // words beside the clip do not count.
    EXPECT_GT(grab_checks::ink(
                  grab, UiLib::RECT{badge.left + 8, badge.top + 4, badge.left + 24, badge.top + 20}, kScale),
              10 * kScale * kScale)
        << "the clip on the badge";
    EXPECT_TRUE(block->FindControl(L"need_reply")->IsVisible());
    EXPECT_GT(grab_checks::ink(grab, block->FindControl(L"need_reply")->GetPos(), kScale), 0);
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("城市电力公司本期用电三百二十度附件需回复")));
}

TEST_F(NoticeCardGrab, AMultiImageCardShowsEachChildsTitleAndPicture) {
    qel::data::IBizNoticeInfo* record = notice(L"multi_graph_general");
    // A multi-image notice is its title, picture and children.
    record->summary->assign(L"");
    record->form->assign(L"[]");
    record->rich->assign(L"[]");
    record->attachNum = 0;
    record->feedbackFlag = 0;
    auto* card =
        BusiNoticeItemMultiImage::create(manager(), L"homeview/BusiNoticeItemMultiImage.xml", record);
    record->release();
    ASSERT_NE(card, nullptr);
    place(card);
    ASSERT_EQ(card->children().size(), 2u);
    // Picture number 2 belongs to children()[1], as the colour check below shows: these numbers
    // run one ahead of the vector's positions. The first child gets no picture, so both states
    // appear in one grab.
    card->set_image(folder_.wide("picture.png").c_str(), 2);
    const QImage grab = this->grab("multi_graph_general");
    const BusiNoticeItemMultiChild* waiting = card->children()[0].second;
    const BusiNoticeItemMultiChild* shown = card->children()[1].second;
    const UiLib::RECT picture = shown->image()->GetPos();
    EXPECT_EQ(grab.pixelColor((picture.left + 30) * kScale, (picture.top + 30) * kScale),
              QColor(0x2E, 0x7D, 0x5B));
    EXPECT_GT(grab_checks::ink(grab, waiting->image()->GetPos(), kScale), 100 * kScale * kScale)
        << "the waiting picture";
    EXPECT_GT(grab_checks::ink(grab, waiting->title_label()->GetPos(), kScale), 100 * kScale * kScale);
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("电费优惠活动开始了节约小窍门")));
}

TEST_F(NoticeCardGrab, TheHistoryAndUnknownCardsShowTheirLineAndBubble) {
    // This card and the next are made from a line of text, not from a notice record, so there is
    // nothing to release.
    auto* history =
        BusiNoticeItemNew::create(manager(), L"homeview/BusiNoticeItemNew.xml", L"以下为历史消息");
    ASSERT_NE(history, nullptr);
    QImage grab = show(history, "history");
    EXPECT_GT(grab_checks::ink(grab, history->FindControl(L"history_text")->GetPos(), kScale),
              60 * kScale * kScale);
    auto* unknown = BusiNoticeItemText::create(manager(), L"homeview/BusiNoticeItemText.xml",
                                               L"当前版本不支持查看此消息，请升级客户端");
    ASSERT_NE(unknown, nullptr);
    // The history card is still on the page, so this grab holds both cards; the checks stay apart
    // by using each control's own position.
    grab = show(unknown, "unknown_template");
    EXPECT_GT(grab_checks::ink(grab, unknown->information()->GetPos(), kScale), 400 * kScale * kScale)
        << "the bubble, its mark and the text";
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("以下为历史消息当前版本不支持查看此请升级客户端")));
}

// The tribe page: Chinese names under the faces, the owner's and a manager's badges.
TEST_F(HomeviewTest, TheTribePageShowsItsMembersWithTheirRoleBadges) {
    ASSERT_TRUE(scaled);
    window_->ShowWindow(true, false);
    regist();
    qel::glb::itribe_info* tribe = nullptr;
    ASSERT_TRUE(data().root->create_tribe_info(&tribe));
    tribe->tribe_id = 900;
    tribe->tribe_name->assign(L"产品设计讨论组");
    tribe->tribe_type = 0;
    tribe->card_loaded = 1;
    // The order matters below: the grid is expected to show the owner, the manager and the plain
    // member in this same order.
    const std::pair<uint32_t, const wchar_t*> people[] = {{kMe, L"张三丰"}, {9002, L"李清照"}, {9003, L"王羲之"}};
    for (const auto& [user, name] : people) {
        qel::glb::itribe_member_info* member = nullptr;
        ASSERT_TRUE(data().root->create_tribe_member_info(&member));
        member->user_id = user;
        // Identity 2 makes the current user the owner, 1 makes 9002 a manager, and 0 leaves 9003
        // without a badge.
        member->member_identity = user == kMe ? 2 : user == 9002 ? 1 : 0;
        member->nick_name->assign(name);
        ASSERT_TRUE(tribe->set_member(user, member));
        data().user_status_mgr->set_status(user, 0);
    }
    tribe->set_full_flag(1);
    // The tribe is complete, with its members and its full flag, before it is added and its page
    // is opened, so the page finds everything at its first showing.
    ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
    home()->show_page(L"900", page_tribe);
    for (int pass = 0; pass < 3; ++pass) {
        window_->TestWindow::GetPaintManager().NeedUpdate();
        window_->TestWindow::GetPaintManager().UpdateLayout();
    }
    const QImage grab = grab_of(*window_, "tribe_page");
    CMemberLayoutUI* grid = container()->tribe_page()->summary()->grid();
    // Three members and one more item at index 0, so the members' tiles are 1 to 3.
    ASSERT_EQ(grid->GetCount(), 4);
    auto* owner = dynamic_cast<tribe_abstract_item*>(grid->GetItemAt(1));
    auto* manager = dynamic_cast<tribe_abstract_item*>(grid->GetItemAt(2));
    auto* plain = dynamic_cast<tribe_abstract_item*>(grid->GetItemAt(3));
    ASSERT_TRUE(owner && manager && plain);
    EXPECT_EQ(owner->user_id(), kMe);
    const int owner_badge = grab_checks::ink(grab, owner->role_badge()->GetPos(), kScale);
    EXPECT_GT(owner_badge, 60 * kScale * kScale) << "owner";
    EXPECT_GT(grab_checks::ink(grab, manager->role_badge()->GetPos(), kScale), 60 * kScale * kScale) << "manager";
    // The badge's place is not quite blank without a badge, because the face's rim crosses it. The
    // limit is therefore relative: with 400 inked pixels for the owner, the plain member must stay
    // below 100.
    EXPECT_LT(grab_checks::ink(grab, plain->role_badge()->GetPos(), kScale), owner_badge / 4)
        << "no badge: only the face's rim there";
    const UiLib::RECT tile = plain->GetPos();
    EXPECT_GT(grab_checks::ink(grab, UiLib::RECT{tile.left, tile.top + 86, tile.right, tile.bottom}, kScale),
              60 * kScale * kScale)
        << "the name";
    UiLib::CControlUI* caption = window_->find<UiLib::CControlUI>(L"label_caption");
    EXPECT_EQ(caption->GetText().str(), L"产品设计讨论组(3/3)");
    EXPECT_GT(grab_checks::ink(grab, caption->GetPos(), kScale), 200 * kScale * kScale);
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("产品设计讨论组张三丰李清照王羲之添加成员概况聊天记录文件共享空间")));
    // The command row calls the group 群, as every other page does.
    auto* setting = dynamic_cast<UiLib::CContainerUI*>(
        container()->tribe_page()->GetRoot()->FindControl(L"cmd_btn_setting"));
    ASSERT_NE(setting, nullptr);
    // The caption is the label of the button's last row.
    auto* caption_row = dynamic_cast<UiLib::CContainerUI*>(setting->GetItemAt(setting->GetCount() - 1));
    ASSERT_NE(caption_row, nullptr);
    UiLib::CControlUI* words = nullptr;
    // Stops at the first item that has text, so items without a caption are passed over; words
    // stays null if there is none.
    for (int i = 0; i < caption_row->GetCount() && !words; ++i)
        if (!caption_row->GetItemAt(i)->GetText().IsEmpty()) words = caption_row->GetItemAt(i);
    ASSERT_NE(words, nullptr) << "the command's caption";
    EXPECT_EQ(words->GetText().str(), L"群设置");
    EXPECT_GT(grab_checks::ink(grab, words->GetPos(), kScale), 30 * kScale * kScale) << "the command's words";
    // Comes last because its clicks change the chosen tab. In this order each click picks a
    // different tab from the one clicked before it.
    expect_tab_strip_marked(*window_, container()->tribe_page()->GetRoot(),
                            {L"linkman_opt2", L"linkman_opt3", L"linkman_opt1"});
}

// The contact page: name, id and signature in Chinese, the command row, the mobile rows with
// their actions, the gap and the telephone row.
TEST_F(HomeviewTest, TheContactPageShowsTheNameSignatureCommandsAndContactRows) {
    ASSERT_TRUE(scaled);
    window_->ShowWindow(true, false);
    regist();
    qel::glb::iuser_info* user = nullptr;
    ASSERT_TRUE(data().root->create_user_info(&user));
    user->user_id = 7;
    user->nickname->assign(L"张伟");
    user->signature->assign(L"专注于客户端体验");
    // The rows come from two places: this mobile and the telephone from the user's record, the
    // second mobile from the employee record made below.
    user->bind_mobile->assign(L"13800000001");
    user->tel_fix_home->assign(L"010-62345678");
    data().user_lst_mgr->put_user(7, user);
    user->release();
    qel::glb::ienterprise_info* ent = data().enterprise_mgr->add_ent(300, false);
    ASSERT_NE(ent, nullptr);
    // The department is made first, as an argument, and the employee is added to it under the
    // user's id 7, which is what links the two records.
    qel::glb::iemployee_info* employee = ent->add_emp(7, ent->add_dep(L"0", nullptr, nullptr), 0, 0, L"", nullptr);
    ASSERT_NE(employee, nullptr);
    employee->set_mobile(L"13900000002");
    home()->show_page(L"7", page_user);
    for (int pass = 0; pass < 3; ++pass) {
        window_->TestWindow::GetPaintManager().NeedUpdate();
        window_->TestWindow::GetPaintManager().UpdateLayout();
    }
    const QImage grab = grab_of(*window_, "contact_page");
    UiLib::CControlUI* root = container()->user_page()->summary()->GetRoot();
    const auto ink_of = [&](UiLib::CControlUI* control) { return grab_checks::ink(grab, control->GetPos(), kScale); };
    // Each number is the least ink at scale 1 for that control; the loop multiplies it by the
    // square of the scale, so 150 for the name becomes 600 at scale 2.
    for (const auto& [name, least] : {std::pair{L"round_head", 1500}, std::pair{L"lab_name", 150}, std::pair{L"lab_id", 20}, std::pair{L"lab_sign", 150},
                                      std::pair{L"btn_send_msg", 200}, std::pair{L"btn_add_friend", 100},
                                      std::pair{L"layout_command@single_info@single_panel@right_panel", 400}}) {
        UiLib::CControlUI* part = root->FindControl(name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_GT(ink_of(part), least * kScale * kScale) << name;
    }
    auto* list = dynamic_cast<UiLib::CContainerUI*>(root->FindControl(L"single_contact_list"));
    // The count is asserted first, because the fixed row numbers below depend on it.
    ASSERT_EQ(list->GetCount(), 4) << "two mobiles, the gap, the telephone";
    // Row 2 is the gap and has no text or call button, so it is left out here and checked on its
    // own below.
    for (int i : {0, 1, 3}) {
        auto* row = dynamic_cast<contact_item*>(list->GetItemAt(i));
        ASSERT_NE(row, nullptr);
        EXPECT_GT(ink_of(row->FindControl(L"contact_text")), 150 * kScale * kScale) << i;
        EXPECT_GT(ink_of(row->FindControl(L"contact_btn1")), 30 * kScale * kScale) << "the call button " << i;
    }
    EXPECT_GT(ink_of(list->GetItemAt(0)->FindControl(L"contact_class")), 20 * kScale * kScale) << "the first row's icon";
    EXPECT_LT(ink_of(list->GetItemAt(2)), 40 * kScale * kScale) << "the gap is blank but for its line";
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("张伟专注于客户端体验发消息加好友概况聊天记录文件")));
    expect_tab_strip_marked(*window_, container()->user_page()->GetRoot(),
                            {L"linkman_opt2", L"linkman_opt3", L"linkman_opt1"});
}

// The notice page of one type: the unread card above the separator, the older one below; the
// bar that offers the new ones stays away while they are in sight.
TEST_F(NoticeCardGrab, TheNoticePageSeparatesTheUnreadNoticeFromTheOlderOne) {
    recording_center center;
    qel::glb::inotice_center_mgr* real = data().notice_center.get();
    *data().notice_center.out() = &center;
    // Set before the page is opened: one unread notice is what puts the separator after the first
    // card.
    center.unread = 1;
    home()->show_page(L"bill", page_busi_notice);
    auto* list = new qel::kx::ivec_dll_impl;
    qel::data::IBizNoticeInfo* unread = notice(L"pure_text_bill");
    unread->msgId->assign(L"n2");
    unread->bizTypeCode->assign(L"bill");
    // Later than the older notice's time, and this notice also goes into the list first, so the
    // list runs from newest to oldest.
    unread->sendTime = 1700000200000000;
    qel::data::IBizNoticeInfo* older = notice(L"pure_text_bill");
    older->msgId->assign(L"n1");
    older->bizTypeCode->assign(L"bill");
    older->subject->assign(L"十一月电费账单");
    older->sendTime = 1700000100000000;
    list->push_back(unread);
    list->push_back(older);
    auto* code = new qel::kx::str_impl(L"bill");
    qel::kx::event_param param;
    param.obj1 = list;
    param.obj2 = code;
    // Delivers the event straight to the plugin. The list and the type code travel twice, as the
    // two integer arguments and as obj1 and obj2 of the parameter, and both forms name the same
    // objects.
    plugin_->on_event(0, 24257, reinterpret_cast<intptr_t>(list), reinterpret_cast<intptr_t>(code), &param);
    dlg_busi_notice_panel& page = *container()->busi_notice_page();
    // Two notices and the separator, which counts as a card of its own.
    ASSERT_EQ(page.cards().size(), 3u);
    const QImage grab = this->grab("busi_notice_page");
    BusiNoticeItemBase* separator = page.separator();
    ASSERT_NE(separator, nullptr);
    EXPECT_TRUE(separator->IsVisible());
    EXPECT_EQ(page.list()->GetItemIndex(separator), 1);
    EXPECT_GT(grab_checks::ink(grab, separator->FindControl(L"history_text")->GetPos(), kScale), 60 * kScale * kScale);
    const UiLib::RECT first = page.list()->GetItemAt(0)->GetPos();
    const UiLib::RECT last = page.list()->GetItemAt(2)->GetPos();
    // The index alone does not prove the drawing order, so the positions are compared too: unread
    // card, separator, older card, with no overlap.
    EXPECT_LT(first.bottom, separator->GetPos().top);
    EXPECT_GT(last.top, separator->GetPos().bottom);
    EXPECT_EQ(first.right - first.left, 420) << "the column keeps its width, centred";
    EXPECT_FALSE(window_->find<UiLib::CControlUI>(L"layout_new_msg")->IsVisible()) << "the new notice is in sight";
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("十一月电费账单查看新消息以下为历史消息")));
    *data().notice_center.out() = real;
}

}  // namespace

// A department's page: its commands follow its details, not the window's bottom, and each caption
// has room below it.
TEST_F(HomeviewTest, TheDepartmentPagePutsItsCommandsUnderItsDetails) {
    ASSERT_TRUE(scaled);
    window_->ShowWindow(true, false);
    regist();
    qel::glb::ienterprise_info* ent = data().enterprise_mgr->add_ent(300, false);
    ASSERT_NE(ent, nullptr);
    // The inner call runs first and makes department "0", which is then passed to the call that
    // makes "d".
    qel::glb::idepart_info* department = ent->add_dep(L"d", ent->add_dep(L"0", nullptr, nullptr), nullptr);
    ASSERT_NE(department, nullptr);
    department->set_name(L"研发中心");
    // The enterprise's view first, as a click on the tree's top row shows it, which is higher.
    home()->show_depart_page_ex(300, true);
    // Lays out the enterprise's view for real before the department's replaces it, so a height
    // kept from the first view would show up as commands placed too low.
    window_->TestWindow::GetPaintManager().UpdateLayout();
    home()->show_depart_page(300, L"d", true);
    window_->TestWindow::GetPaintManager().UpdateLayout();
    const QImage grab = grab_of(*window_, "department_page");
    UiLib::CControlUI* page = container()->depart_page()->summary()->GetRoot();
    UiLib::CControlUI* details = page->FindControl(L"rich_no_dep_clan");
    ASSERT_NE(details, nullptr);
    // The last device row with ink, not the control's bottom edge, because the control may reach
    // below its text.
    const int details_bottom = grab_checks::inked_rows(grab, details->GetPos(), kScale).second;
    ASSERT_GE(details_bottom, 0) << "the last detail is drawn";
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("电话会议视频会议")));
    for (const wchar_t* name : {L"cmd_btn_meeting", L"cmd_btn_video_meeting"}) {
        SCOPED_TRACE(QString::fromWCharArray(name).toStdString());
        UiLib::CControlUI* command = page->FindControl(name);
        ASSERT_NE(command, nullptr);
        const auto drawn = grab_checks::inked_rows(grab, command->GetPos(), kScale);
        ASSERT_GE(drawn.first, 0) << "the icon and caption are drawn";
        // At scale 2, with the details ending at row 500, the icon must begin at row 596 or above.
        EXPECT_LE(drawn.first - details_bottom, 48 * kScale) << "device rows from the details to the icon";
        int blank_below = 0;
        const UiLib::RECT at = command->GetPos();
        // Counts the rows below the caption that are one plain colour, taking the pixel at the
        // command's left edge just under the caption as the background. The first row with a
        // different pixel ends the count, and so does the bottom of the window, so a caption cut
        // close to the edge fails too.
        for (int y = drawn.second + 1; y < grab.height(); ++y, ++blank_below) {
            bool ink = false;
            for (int x = at.left * kScale; x < at.right * kScale && !ink; ++x)
                ink = grab.pixel(x, y) != grab.pixel(at.left * kScale, drawn.second + 1);
            if (ink) break;
        }
        // At scale 2 this asks for 24 blank rows.
        EXPECT_GE(blank_below, 12 * kScale) << "device rows of room under the caption";
    }
}
