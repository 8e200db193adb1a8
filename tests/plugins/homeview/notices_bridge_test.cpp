// The business-notice page through the real bridge, SDK and notice centre: the first page comes
// from the notices the local service keeps for the demo account, and a notice the service pushes
// while the page shows goes on top.
#include <QString>
#include <peers/loopback/business_notices.h>

#include "bridge_fixture.h"
#include "homeview/busi_notice_block.h"
#include "homeview/busi_notice_cards.h"
#include "homeview/busi_notice_item_base.h"
#include "homeview/dlg_busi_notice_panel.h"
#include "homeview/dlg_impl.h"
#include "homeview/label_multi.h"
#include "homeview/plugin_services.h"
#include "interface/event_ids.h"
#include "interface/notice_interface.h"

namespace {

using namespace qel::homeview;
namespace ev = qel::kx::events;

class NoticesThroughTheBridge : public HomeBridgeTest {
protected:
    // A business notice of the demo type for the signed-in account, stored and pushed.
    static size_t deliver(uint64_t time, const char* subject) {
        return loopback::deliver_business_notice_at(bridge().lc, bridge().bridge.store(), bridge_test::kUserId, 1,
                                                    subject, time);
    }
    // The subjects of the page's notice cards, top to bottom.
    static std::vector<std::wstring> subjects(dlg_busi_notice_panel& page) {
        std::vector<std::wstring> shown;
        for (BusiNoticeItemBase* card : page.cards())
            if (card->notice()) shown.push_back(card->notice()->subject->c_str());
        return shown;
    }
    // Every notice card of the page is one the client draws (a bill with its subject as title),
    // never the card that asks for a newer client.
    static void expect_drawn_cards(dlg_busi_notice_panel& page) {
        for (BusiNoticeItemBase* card : page.cards()) {
            if (!card->notice()) continue;  // the separator
            const std::wstring subject = card->notice()->subject->c_str();
            auto* bill = dynamic_cast<BusiNoticeItemBill*>(card);
            ASSERT_NE(bill, nullptr) << "not drawn: " << QString::fromStdWString(subject).toStdString();
            ASSERT_NE(bill->block(), nullptr);
            EXPECT_TRUE(bill->block()->title()->IsVisible());
        }
    }
};

TEST_F(NoticesThroughTheBridge, TheStoredPageAndAPushedNoticeShowNewestFirst) {
    // Two notices the service keeps (pushed before the page shows), then the page.
    // Their send times lie a minute apart (notices carry seconds).
    const uint64_t minute = 60000000;
    const uint64_t start = 1760000000000000;
    ASSERT_EQ(deliver(start, "请假申请待审批"), 1u);
    ASSERT_EQ(deliver(start + minute, "报销单已通过"), 1u);
    ASSERT_TRUE(bridge().bridge.host().wait_for_event(ev::EVT_BIZ_NOTICE, [](const bridge_test::HostEvent& seen) {
        auto* notice = reinterpret_cast<qel::data::IBizNoticeInfo*>(seen.wparam);
        return std::wstring(notice->subject->c_str()) == L"报销单已通过";
    }));
    home().show_page(L"oa_approve", page_busi_notice);
    ASSERT_TRUE(route(ev::type_service, ev::EVT_BIZ_NOTICE_MSGS));
    auto* container = dynamic_cast<dlg_impl*>(window().GetVirtualWindow(L"right_panel"));
    ASSERT_NE(container, nullptr);
    dlg_busi_notice_panel& page = *container->busi_notice_page();
    EXPECT_EQ(subjects(page), (std::vector<std::wstring>{L"报销单已通过", L"请假申请待审批"}));
    expect_drawn_cards(page);

    // A notice pushed while the page shows goes on top.
    bridge().bridge.host().clear_events();
    ASSERT_EQ(deliver(start + 2 * minute, "差旅报销待审批"), 1u);
    ASSERT_TRUE(route(ev::type_service, ev::EVT_BIZ_NOTICE));
    EXPECT_EQ(subjects(page), (std::vector<std::wstring>{L"差旅报销待审批", L"报销单已通过", L"请假申请待审批"}));
    expect_drawn_cards(page);
}

}  // namespace
