// Link sharing through the real bridge and SDK against the loopback service: a recording
// picker chooses the chats, the service accepts or refuses each link, the send results are
// routed to the plug-in, and the result window tells the outcome.
#include <QImage>
#include <proto/SendMsgRequest.pb.h>
#include <set>
#include <uilib/label.h>
#include <uilib/process_windows.h>
#include <uilib/tab_layout.h>

#include "idle_im.h"
#include "interface/container_impl.h"
#include "interface/ipemo_op.h"
#include "interface/popkit_interface.h"
#include "null_choose_user_panel.h"
#include "send_bridge_fixture.h"
#include "talkpane/share_link.h"
#include "talkpane/sharelinkmanager.h"
#include "talkpane/talkpane_interface_impl.h"
#include "test_folders.h"

namespace {

using namespace talkpane_bridge;

// The picker: answers the chats it was given and records how it was asked.
class recording_picker : public null_choose_user_panel {
public:
    // Each call allocates a new map, hands it over through `chosen` and keeps no pointer to it.
    // The answer is true even when `chats` is empty, so the caller then gets an empty map rather
    // than a refusal.
    bool choose_share_link_users(UiLib::HWND parent, int32_t max_count,
                                 qel::kx::istr2str_map** chosen) override {
        ++asked;
        last_parent = parent;
        last_max = max_count;
        auto* map = new qel::kx::istr2str_map_impl;
        for (const auto& [id, name] : chats) map->insert(id.c_str(), name.c_str(), false);
        *chosen = map;
        return true;
    }

    std::vector<std::pair<std::wstring, std::wstring>> chats;
    int asked = 0;
    // Starts as a non-null dummy, so that a null seen afterwards proves the picker was really
    // called with a null parent.
    UiLib::HWND last_parent = reinterpret_cast<UiLib::HWND>(1);
    int32_t last_max = 0;
};

// Stands in the host under the popkit module id and answers a single interface name. For a null
// `out` or another name it returns false and leaves the output untouched.
class popkit_module : public qel::kx::idll {
public:
    const wchar_t* name() override { return L"popkit.dll"; }
    const wchar_t* file_name() override { return L"popkit.dll"; }
    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || std::wcscmp(name, qel::popkit::ichoose_user_panel::interface_name) != 0) return false;
        // The reference is taken for the caller before the pointer goes out.
        picker.add_ref();
        *out = &picker;
        return true;
    }
    // Held by value, so pointers handed out by query_interface are good only as long as the module
    // lives. The tests also reach it directly to set the chats and read the counters.
    recording_picker picker;
};

// The share's result window, once one is open.
UiLib::WindowImplBase* result_window() {
    // Stops at the first window whose class name matches. The result is null both when no such
    // window is open and when the match is not a WindowImplBase, so callers check it before use.
    for (auto handle : UiLib::EnumWindows()) {
        wchar_t name[64] = {};
        if (UiLib::GetClassName(handle, name, 64) && std::wstring(name) == L"share_link_messagebox")
            return dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(handle));
    }
    return nullptr;
}

struct sent_link {
    uint32_t to = 0;
    uint32_t session_type = 0;
};

// The link messages the service received since `from` records, with their targets.
std::vector<sent_link> links_at_service(loopback::LongConnectionService& lc, size_t from) {
    std::vector<sent_link> links;
    const auto records = lc.records();
    // `i` walks all records, while `chats` counts just the incoming SendMsg requests. `from` is
    // therefore a number of such requests, as sent_chats() gave it before the share, and not an
    // index into the records.
    for (size_t i = 0, chats = 0; i < records.size(); ++i) {
        const auto& record = records[i];
        if (record.direction != LcRecord::Direction::received || record.response ||
            record.command != proto::CID_SendMsg)
            continue;
        // The count goes up even for a skipped request: with `from` at 2, the requests numbered 0
        // and 1 are passed over and number 2 is the first one read.
        if (chats++ < from) continue;
        proto::SendMsgRequest request;
        // A request that doesn't parse or hasn't exactly one target is left out of the list, so it
        // shows up as a missing link in the comparison.
        if (!request.ParseFromString(record.message) || request.payload().to_size() != 1) continue;
        links.push_back({request.payload().to(0).id(), request.payload().to(0).session_type()});
    }
    return links;
}

class ShareLinks : public SendThroughBridge {
protected:
    void SetUp() override {
        // `popkit_` is static, so this block runs for the first test only. The module and the
        // group 30001 then stay registered for the later ones.
        if (!popkit_) {
            UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
            popkit_ = new popkit_module;
            bridge().bridge.host().add_module(qel::kx::module_ids::popkit, popkit_);
            add_group(30001, L"项目组");
        }
        // The module outlives a test, so the call count has to start again here. Clearing the
        // host's events matters likewise, because route_until_shares_end() reads them from index
        // 0.
        popkit_->picker.asked = 0;
        bridge().bridge.host().clear_events();
    }

    // Waits until the window is really gone, since a leftover one would be found by the next
    // result_window() and read as the new outcome. With no window open it passes at once, which
    // lets a test call it midway as well.
    void TearDown() override {
        if (auto* window = result_window()) window->Close();
        EXPECT_TRUE(uitest::pump_until([] { return result_window() == nullptr; }));
    }

    // The statebank module makes the empty record, which is filled in before the tribe manager
    // gets it. The cast from void* relies on the interface name asked for matching the type.
    static void add_group(uint32_t id, const wchar_t* name) {
        void* made = nullptr;
        ASSERT_TRUE(bridge_test::SignedIn().bridge.host().query_interface_ex(
            &made, qel::kx::module_ids::statebank, L"itribe_info"));
        auto* tribe = static_cast<qel::glb::itribe_info*>(made);
        tribe->tribe_id = id;
        tribe->tribe_name->assign(name);
        ASSERT_TRUE(services().global_data->tribe_mgr->add_tribe(tribe, true));
    }

    // Routes the send results the host records, each once, until every share has finished.
    // Results of earlier tests may still come in: the pipeline logs and drops those.
    bool route_until_shares_end() {
        auto& host = bridge().bridge.host();
        // These positions outlast the single pump passes. If one pass finds 1 success and the next
        // finds 3, the second hands on only those at index 1 and 2.
        size_t routed_successes = 0;
        size_t routed_failures = 0;
        auto route_new = [&](int32_t id, size_t& routed) {
            const auto events = host.events(id);
            for (; routed < events.size(); ++routed) bridge_test::hand_recorded(*plugin_, events[routed]);
        };
        return uitest::pump_until(
            [&] {
                // The predicate does the routing itself: results recorded while pumping are handed
                // on first, and then the managers are counted. Without this step a share waiting
                // for its results would not finish, and the wait would run into its limit.
                route_new(ev::EVT_SEND_MESSAGE_SUCCESS, routed_successes);
                route_new(ev::EVT_SEND_MESSAGE_FAILED, routed_failures);
                return ShareLinkManager::alive() == 0;
            },
            10000);
    }

    // The shown outcome: the page of "tab_result", the text of "lbl_result" and the picture.
    struct outcome {
        // The defaults remain when the window or a control is missing, so a test fails on a
        // readable mismatch instead of a null pointer.
        int page = -1;
        std::wstring text;
        std::wstring picture;
    };
    static outcome shown() {
        outcome seen;
        auto* window = result_window();
        if (!window) return seen;
        auto& manager = window->GetPaintManager();
        if (auto* tab = dynamic_cast<UiLib::CTabLayoutUI*>(manager.FindControl(L"tab_result")))
            seen.page = tab->GetCurSel();
        if (auto* label = manager.FindControl(L"lbl_result")) seen.text = label->GetText().GetData();
        if (auto* button = manager.FindControl(L"btn_result")) seen.picture = button->GetBkImage().GetData();
        return seen;
    }

    static inline popkit_module* popkit_ = nullptr;
    // A member of the fixture object, which the test framework builds anew for each test, so it
    // holds only events from the running test.
    event_watch to_frames_{get_event_center(), {events::EVT_SHARE_LINK_TO_FRAME}};
};

TEST_F(ShareLinks, EachChosenChatGetsItsLinkAndOneRefusalIsNamedInTheResult) {
    auto& lc = bridge().lc;
    const std::wstring me = std::to_wstring(bridge_test::kUserId);
    popkit_->picker.chats = {{L"30001", L"项目组"}, {me, L"我的设备"}, {L"20011", L"张三"}};
    // Only the link to 20011 is answered with 500; the group and the own id get 200. The size
    // check comes first because to(0) needs at least one target.
    lc.on_request(proto::CID_SendMsg, [](const loopback::LcRequest& request) -> std::optional<std::string> {
        proto::SendMsgRequest sent;
        sent.ParseFromString(request.message);
        const bool refused = sent.payload().to_size() == 1 && sent.payload().to(0).id() == 20011;
        return loopback::base_response_message(refused ? 500 : 200, refused ? "refused" : "");
    });
    // Taken before the share starts, as the wait and links_at_service() both measure from this
    // count.
    const size_t before = sent_chats(lc);
    spm::DoShareLinkMsg(L"标题", L"正文", L"http://example.invalid/i.png", L"http://example.invalid/l",
                        L"来源");
    EXPECT_EQ(popkit_->picker.asked, 1);
    EXPECT_EQ(popkit_->picker.last_parent, nullptr);
    EXPECT_EQ(popkit_->picker.last_max, 10);
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(lc) == before + 3; }, 10000));
    ASSERT_TRUE(route_until_shares_end());

    // Sets make the order of arrival irrelevant. Three distinct pairs after waiting for three
    // requests also show that no chat got its link twice in place of another.
    std::set<std::pair<uint32_t, uint32_t>> targets;
    for (const auto& link : links_at_service(lc, before)) targets.insert({link.to, link.session_type});
    EXPECT_EQ(targets,
              (std::set<std::pair<uint32_t, uint32_t>>{{30001, 2}, {bridge_test::kUserId, 1}, {20011, 1}}))
        << "the group as a group session, the own id and the user as one-to-one sessions";
    const auto framed = to_frames_.seen();
    std::set<std::pair<intptr_t, std::wstring>> frames;
    for (const auto& seen : framed)
        if (seen.id == events::EVT_SHARE_LINK_TO_FRAME)
            frames.insert({static_cast<intptr_t>(seen.wParam),
                           std::static_pointer_cast<packet_base>(seen.spParam1)->SessionId});
    // The refused chat 20011 is expected here too: the event to the frame does not depend on the
    // service accepting the link.
    EXPECT_EQ(frames, (std::set<std::pair<intptr_t, std::wstring>>{{3, L"30001"}, {4, me}, {0, L"20011"}}));

    const auto seen = shown();
    EXPECT_EQ(seen.page, 1);
    EXPECT_EQ(seen.text, L"以下会话分享失败：【张三】");
    EXPECT_EQ(seen.picture, L"talkpane\\share_link_messagebox\\fail.png");
    auto* window = result_window();
    ASSERT_NE(window, nullptr);
    const QImage picture = uitest::grab(*window);
    ASSERT_TRUE(uitest::grab_png(*window, test_folders::binary("/share_link_fail_part.png")));
    auto* button = window->GetPaintManager().FindControl(L"btn_result");
    const auto box = button->GetPos();
    // Counts the pixels in the button's rectangle that aren't pure white, using its position
    // directly as image coordinates. Right and bottom are exclusive. A missing picture on a white
    // background would leave the count near 0.
    int drawn = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) drawn += picture.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(drawn, 20) << "the failure picture is drawn";
}

TEST_F(ShareLinks, AllSentThroughThePluginsInterfaceSaySuccessAndAnEmptyTitleOrLinkShowsNoPicker) {
    auto& lc = bridge().lc;
    popkit_->picker.chats = {{L"20012", L"李四"}, {L"30001", L"项目组"}};
    lc.on_request(proto::CID_SendMsg, loopback::replies_in_turn({loopback::base_response_message(200)}));
    // One call lacks the title and the other the link. Both must end before the picker is reached,
    // which the unchanged count of 0 shows.
    spm::DoShareLinkMsg(L"", L"t", L"", L"http://example.invalid/l", L"");
    spm::DoShareLinkMsg(L"标题", L"t", L"", L"", L"");
    EXPECT_EQ(popkit_->picker.asked, 0);

    const size_t before = sent_chats(lc);
    qel::talkpane::talkpane_interface_impl other_modules_view;  // as another plug-in asks for it
    // Null is passed for three of the arguments, and the share must still go out to both chats
    // with just a title and a link.
    other_modules_view.ShareLink(L"标题", nullptr, nullptr, L"http://example.invalid/l", nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(lc) == before + 2; }, 10000));
    ASSERT_TRUE(route_until_shares_end());
    const auto seen = shown();
    EXPECT_EQ(seen.text, L"分享成功");
    EXPECT_EQ(seen.picture, L"talkpane\\share_link_messagebox\\success.png");
}

// The bridge's facade that makes records as the real one does (or none) and refuses the sends
// of one session, handing the others on.
class refusing_im : public idle_im {
public:
    // Keeps a reference only, so the real facade has to outlive this object.
    explicit refusing_im(qel::pub::IImIm& real) : real_(real) {}
    item CreateMessage(uint32_t id, uint32_t type,
                       std::shared_ptr<parlo::types::MessageContent> content) override {
        return make_records ? real_.CreateMessage(id, type, std::move(content)) : item{};
    }
    uint32_t SendMessage(item message, uint32_t flag, parlo::types::DeviceType device) override {
        // A refusal returns 0 without calling the real facade, so nothing reaches the service for
        // that session. The message is dereferenced unchecked: an empty item from CreateMessage
        // must not be passed in.
        return message->sessionId == refused_session ? 0 : real_.SendMessage(message, flag, device);
    }
    bool make_records = true;
    uint32_t refused_session = 0;

private:
    qel::pub::IImIm& real_;
};

TEST_F(ShareLinks, RefusedSendsAndRecordsWithoutMessageCountAsFailedAndTheManagerGoes) {
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_SendMsg, loopback::replies_in_turn({loopback::base_response_message(200)}));
    auto* real = services().im;
    refusing_im refusing(*real);
    services().im = &refusing;

    refusing.refused_session = 20014;
    popkit_->picker.chats = {{L"20013", L"王五"}, {L"20014", L"赵六"}};
    const size_t before = sent_chats(lc);
    qel::talkpane::talkpane_interface_impl other_modules_view;  // as another plug-in asks for it
    other_modules_view.ShareLink(L"标题", nullptr, nullptr, L"http://example.invalid/l", nullptr);
    // Two chats are chosen but only 20013 gets through to the service, hence one more request and
    // not two.
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(lc) == before + 1; }, 10000));
    // No service result will ever come for 20014. The share can end only if the 0 from SendMessage
    // is itself counted as a failure.
    EXPECT_TRUE(route_until_shares_end());
    EXPECT_EQ(shown().text, L"以下会话分享失败：【赵六】");
    // Closes the first share's window, so that the outcome read below can only come from the
    // second share.
    TearDown();

    // The picker still answers the same two chats, but neither gets a record now. Nothing is sent,
    // so there is no wait for requests at the service.
    refusing.make_records = false;
    spm::DoShareLinkMsg(L"标题", L"", L"", L"http://example.invalid/l", L"");
    EXPECT_TRUE(route_until_shares_end()) << "the worker stopped at the first record: every record failed";
    const auto seen = shown();
    EXPECT_EQ(seen.page, 1);
    // When every chat fails the text carries no names, unlike the partial failure above, which
    // lists 赵六.
    EXPECT_EQ(seen.text, L"分享失败");
    EXPECT_EQ(seen.picture, L"talkpane\\share_link_messagebox\\fail.png");
    // `refusing` is local to this test, so the shared pointer must be back on the real facade
    // before it goes out of scope.
    services().im = real;
}

}  // namespace
