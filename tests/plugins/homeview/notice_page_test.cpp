// The business-notice page of the right-hand area: the cards of one notice type, newest first,
// the separator below the unread ones, the pages asked of the notice centre, the "read"
// announcement, and the cards' pictures from the loopback HTTP service through the real
// httpwrap.dll. The notice centre the page asks is a recording one; the records are the real
// global data's.
#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <peers/loopback/http_peer.h>
#include <uilib/button.h>

#include "framework/text.h"
#include "hang_guard.h"
#include "stuck_step_guard.h"
#include "homeview/busi_notice_cards.h"
#include "homeview/dlg_busi_notice_panel.h"
#include "homeview/dlg_impl.h"
#include "homeview_fixture.h"
#include "notice_center_stand_in.h"
#include "interface/container_impl.h"
#include "interface/event_param.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "interface/notice_center_interface.h"
#include "interface/notice_interface.h"
#include "notice_pictures/picture_downloads.h"
#include "uitest/ui_driver.h"

namespace {

using namespace qel::homeview;
namespace fs = std::filesystem;
using peers::loopback::scripted_answer;

constexpr const wchar_t* kType = L"oa_approve";

std::string png_bytes(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

class NoticePageTest : public HomeviewTest {
protected:
    void SetUp() override {
        HomeviewTest::SetUp();
        ASSERT_TRUE(stores_->load("httpwrap.dll", qel::kx::module_ids::httpwrap));
        host_.set_event_sink([this](int32_t type, int32_t id, intptr_t wparam, intptr_t, qel::kx::event_param* param) {
            std::lock_guard hold(lock_);
            posted_.push_back(std::to_string(type) + " " + std::to_string(id) +
                              (id == 21274 ? " " + qel::kx::utility::wide_to_utf8(qel::kx::istr_text(wparam)) : ""));
            qel::kx::release_payload(param);
        });
        regist();
        real_center_ = data().notice_center.get();
        *data().notice_center.out() = &center_;
        ASSERT_NE(peer_.start(), 0);
    }
    void TearDown() override {
        if (plugin_) plugin_->on_unregist();
        *data().notice_center.out() = real_center_;
        peer_.stop();
        HomeviewTest::TearDown();
    }

    dlg_busi_notice_panel& page() { return *container()->busi_notice_page(); }
    // Lays the window out until the cards' auto heights have settled (a painted window does it
    // over its next paints).
    void settle() {
        for (int pass = 0; pass < 4; ++pass) {
            window_->TestWindow::GetPaintManager().NeedUpdate();
            window_->TestWindow::GetPaintManager().UpdateLayout();
        }
    }

    // A notice record of the real global data (the caller's reference).
    qel::data::IBizNoticeInfo* notice(const std::wstring& id, int64_t seconds, const wchar_t* kind = L"oa_text",
                                      const wchar_t* type = kType, const std::wstring& image = L"") {
        qel::data::IBizNoticeInfo* made = nullptr;
        EXPECT_TRUE(real_center_->CreateBizNotice(&made));
        made->msgId->assign(id.c_str());
        made->bizTypeCode->assign(type);
        made->templateCode->assign(kind);
        made->subject->assign((L"通知 " + id).c_str());
        made->imageUrl->assign(image.c_str());
        made->sendTime = seconds * 1000000;
        return made;
    }
    // A page of notices as the notice centre posts it.
    void deliver_page(const std::vector<qel::data::IBizNoticeInfo*>& notices, const wchar_t* type = kType) {
        auto* list = new qel::kx::ivec_dll_impl;
        for (auto* record : notices) list->push_back(record);
        auto* code = new qel::kx::str_impl(type);
        qel::kx::event_param param;
        param.obj1 = list;
        param.obj2 = code;
        plugin_->on_event(0, 24257, reinterpret_cast<intptr_t>(list), reinterpret_cast<intptr_t>(code), &param);
    }
    // One live notice as the notice centre posts it.
    void deliver_live(qel::data::IBizNoticeInfo* record) {
        qel::kx::event_param param;
        param.obj1 = record;
        plugin_->on_event(0, 24256, reinterpret_cast<intptr_t>(record), 0, &param);
    }
    // The list's rows by message id, "-" for the separator, "(-)" while it is hidden.
    std::vector<std::wstring> rows() {
        std::vector<std::wstring> shown;
        auto* list = page().list();
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* card = dynamic_cast<BusiNoticeItemBase*>(list->GetItemAt(i));
            if (card == page().separator())
                shown.push_back(card->IsVisible() ? L"-" : L"(-)");
            else
                shown.push_back(card && card->notice() ? card->notice()->msgId->c_str() : L"?");
        }
        return shown;
    }
    std::vector<std::string> posted() {
        std::lock_guard hold(lock_);
        return posted_;
    }
    std::wstring url(const std::string& path) const { return qel::kx::utility::utf8_to_wide(peer_.url(path)); }
    // The picture a card's block shows (its background image), empty while none.
    static std::wstring picture_of(BusiNoticeItemBase* card) {
        UiLib::CControlUI* image = card ? card->FindControl(L"image") : nullptr;
        return image ? image->GetBkImage().str() : L"";
    }
    static std::wstring failure_text_of(BusiNoticeItemBase* card) {
        UiLib::CControlUI* image = card ? card->FindControl(L"image") : nullptr;
        return image ? image->GetText().str() : L"";
    }

    recording_center center_;
    qel::glb::inotice_center_mgr* real_center_ = nullptr;
    peers::loopback::http_peer peer_;
    std::mutex lock_;
    std::vector<std::string> posted_;
};

TEST_F(NoticePageTest, NoticesOfTheTypeShowNewestFirstWithTheSeparatorBelowTheUnreadOnes) {
    center_.unread = 3;
    home()->show_page(kType, page_busi_notice);
    EXPECT_EQ(center_.asked, (std::vector<std::string>{"oa_approve -1 20"}));
    EXPECT_EQ(page().new_count(), 3);

    std::vector<qel::data::IBizNoticeInfo*> ten;
    for (int i : {4, 9, 1, 7, 10, 2, 8, 3, 6, 5})
        ten.push_back(notice(L"n" + std::to_wstring(i), 1700000000 + i, L"single_text_general"));
    deliver_page(ten);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"n10", L"n9", L"n8", L"-", L"n7", L"n6", L"n5", L"n4", L"n3", L"n2",
                                                 L"n1"}));

    // The same notice again (live), another type's notice and another type's page change nothing.
    deliver_live(notice(L"n9", 1700000009));
    EXPECT_EQ(host_.log.count(L"dlg_busi_notice_panel::add_busi_item msgid=n9 is exist"), 1);
    deliver_live(notice(L"x1", 1700000100, L"oa_text", L"other"));
    deliver_page({notice(L"x2", 1700000101, L"oa_text", L"other")}, L"other");
    EXPECT_EQ(rows().size(), 11u);

    // A new unread notice goes on top and the separator follows the four unread ones.
    deliver_live(notice(L"n11", 1700000011));
    EXPECT_EQ(page().new_count(), 4);
    EXPECT_EQ(rows()[0], L"n11");
    EXPECT_EQ(rows()[4], L"-");

    // Scrolled to its end the list asks for the page older than the oldest notice shown, and
    // that page goes below.
    settle();
    auto* list = page().list();
    ASSERT_GT(list->GetScrollRange().cy, 0);
    list->SetScrollPos(UiLib::SIZE{0, list->GetScrollRange().cy});
    EXPECT_EQ(center_.asked.back(), "oa_approve 1700000001000000 20");
    deliver_page({notice(L"n0", 1700000000)});
    EXPECT_EQ(rows().back(), L"n0");

    // "View the new ones" announces the type as read and forgets the new count.
    auto* bar = window_->find<UiLib::CControlUI>(L"layout_new_msg");
    ASSERT_NE(bar, nullptr);
    list->SetScrollPos(UiLib::SIZE{0, 20});
    bar->SetVisible(true);
    ASSERT_TRUE(uitest::click(*window_, window_->TestWindow::GetPaintManager(), L"panel_btn_new_msg"));
    EXPECT_EQ(page().new_count(), 0);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    const auto announced = posted();
    EXPECT_EQ(std::count(announced.begin(), announced.end(), "3 21274 oa_approve"), 1);
}

// The separator parts new from old, so it shows only with an older notice below it; the bar
// offers the new notices only while the list is scrolled away from them.
TEST_F(NoticePageTest, SeparatorShowsOnlyAboveOlderNoticesAndTheBarOnlyWhileTheNewOnesAreOutOfSight) {
    auto* bar = window_->find<UiLib::CControlUI>(L"layout_new_msg");
    ASSERT_NE(bar, nullptr);
    center_.unread = 3;
    home()->show_page(kType, page_busi_notice);
    EXPECT_FALSE(bar->IsVisible()) << "the list opens at its top, on the new notices";

    deliver_page({notice(L"n1", 1700000001), notice(L"n2", 1700000002), notice(L"n3", 1700000003)});
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"n3", L"n2", L"n1", L"(-)"})) << "all new: nothing to part";
    EXPECT_FALSE(bar->IsVisible());

    std::vector<qel::data::IBizNoticeInfo*> older;
    for (int i = 0; i > -12; --i) older.push_back(notice(L"o" + std::to_wstring(-i), 1690000000 + i));
    deliver_page(older);
    const auto shown = rows();
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(std::vector<std::wstring>(shown.begin(), shown.begin() + 5),
              (std::vector<std::wstring>{L"n3", L"n2", L"n1", L"-", L"o0"}));

    // Scrolled down, a new notice arrives above, out of sight: the bar offers it, and takes the
    // user up to it.
    settle();
    auto* list = page().list();
    ASSERT_GT(list->GetScrollRange().cy, 40);
    list->SetScrollPos(UiLib::SIZE{0, 40});
    deliver_live(notice(L"n4", 1700000004));
    EXPECT_EQ(rows()[4], L"-");
    EXPECT_TRUE(bar->IsVisible());
    ASSERT_TRUE(uitest::click(*window_, window_->TestWindow::GetPaintManager(), L"panel_btn_new_msg"));
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST_F(NoticePageTest, MoreUnreadNoticesThanTheFirstPageHoldKeepTheSeparatorHidden) {
    center_.unread = 25;
    home()->show_page(kType, page_busi_notice);
    std::vector<qel::data::IBizNoticeInfo*> twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back(notice(L"n" + std::to_wstring(i), 1700000000 + i));
    deliver_page(twenty);
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 21u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), L"(-)"), 1) << "all 20 are new: no separator to show";

    // Showing another type forgets everything of this one.
    center_.unread = 0;
    home()->show_page(L"other", page_busi_notice);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(page().separator(), nullptr);
}

TEST_F(NoticePageTest, PicturesComeOncePerAddressIntoTheCacheAndFailuresReachTheirCards) {
    scripted_answer picture;
    picture.body = png_bytes(120, 80);
    peer_.script("/p/shared.png", picture);
    scripted_answer missing;
    missing.status = 404;
    peer_.script("/p/missing.png", missing);
    scripted_answer page_body;
    page_body.body = "<html>no picture</html>";
    peer_.script("/p/page.png", page_body);

    home()->show_page(kType, page_busi_notice);
    const std::wstring shared = url("/p/shared.png?token=secret");
    deliver_page({notice(L"a", 1700000005, L"single_text_general", kType, shared),
                  notice(L"b", 1700000004, L"single_text_general", kType, shared),
                  notice(L"c", 1700000003, L"single_text_general", kType, url("/p/missing.png")),
                  notice(L"d", 1700000002, L"single_text_general", kType, url("/p/page.png")),
                  notice(L"e", 1700000001, L"single_text_general", kType, L"file:///etc/hostname")});
    const auto cards = page().cards();
    ASSERT_EQ(cards.size(), 5u);
    const std::wstring cached = qel::notice_pictures::cached_picture_file(&host_, shared);
    const auto shows_cached = [&](BusiNoticeItemBase* card) {
        return picture_of(card).find(cached) != std::wstring::npos;
    };
    // Each card's own state, so a card that never got its picture or failure text is named, with
    // what the downloads had reported by then: an outcome logged for its address but not shown is
    // an event lost, none logged a download still on its way.
    const struct {
        const char* card;
        const char* address;
        bool picture;
    } expected[] = {{"a", "/p/shared.png", true},
                    {"b", "/p/shared.png", true},
                    {"c", "/p/missing.png", false},
                    {"d", "/p/page.png", false},
                    {"e", nullptr, false}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& want = expected[i];
        const bool shown = uitest::pump_until([&] {
            return want.picture ? shows_cached(cards[i]) : !failure_text_of(cards[i]).empty();
        });
        const std::wstring outcome = want.address ? L"url[" + url(want.address) + L"]" : L"refused, not http";
        ASSERT_TRUE(shown) << "card " << want.card << " shows no " << (want.picture ? "picture" : "failure text")
                           << "; outcome lines for its address: " << host_.log.count(outcome)
                           << "; requests the peer received: " << peer_.requests().size();
    }
    const auto requests = peer_.requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& each) { return each.target.rfind("/p/shared.png", 0) == 0; }),
              1)
        << "one GET for the two cards";
    EXPECT_EQ(requests.size(), 3u) << "nothing asked for the file:// address";
    // The cache holds the picture only: no error page, no temporary file.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder_.path()))
        if (entry.path().extension() == ".png" || entry.path().string().find(".png.") != std::string::npos)
            files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, (std::vector<std::string>{fs::path(qel::kx::utility::wide_to_utf8(cached)).filename().string()}));
    EXPECT_EQ(host_.log.count(L"secret"), 0) << "addresses are logged without their query";

    // A corrupt cached file is removed and fetched again.
    std::ofstream(qel::kx::utility::wide_to_utf8(cached), std::ios::trunc) << "broken";
    home()->show_page(L"other", page_busi_notice);
    home()->show_page(kType, page_busi_notice);
    deliver_page({notice(L"f", 1700000006, L"single_text_general", kType, shared)});
    ASSERT_TRUE(uitest::pump_until([&] { return shows_cached(page().cards().at(0)); }));
    EXPECT_EQ(peer_.requests().size(), 4u);
}

TEST_F(NoticePageTest, UnregisteringDuringAHeldDownloadEndsIt) {
    scripted_answer held;
    held.body = "\x89PNG";
    held.held = true;
    peer_.script("/p/held.png", held);
    home()->show_page(kType, page_busi_notice);
    deliver_page({notice(L"h", 1700000001, L"single_text_general", kType, url("/p/held.png"))});
    ASSERT_TRUE(peer_.wait_for_requests(1, hang_guard::limit(std::chrono::seconds(10))));
    stuck_step_guard guard([&] { peer_.release_held(); });
    plugin_->on_unregist();
    EXPECT_TRUE(guard.step_ended()) << "the unregistering waited for the held download";
}

}  // namespace
