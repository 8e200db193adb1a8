// The receive side through the real system-event bus: received messages, the session-list update
// and business notices waiting for their template.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <uilib/language.h>
#include <uitest/ui_driver.h>

#include "event_watch.h"
#include "hang_guard.h"
#include "idle_im.h"
#include "interface/container_impl.h"
#include "interface/data_interface.h"
#include "interface/event_ids.h"
#include "interface/pub/chat_message.h"
#include "interface/pub/message_record_results.h"
#include "interface/pub/recent_session_results.h"
#include "interface/talkpane_interface.h"
#include "plugin_fixture.h"
#include "talkpane/chat_arrival.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/custom_bodies.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/receive_pipeline.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/tips_cache.h"
#include "talkpane_packets.h"
#include "talkpane_test_support.h"
#include "test_folders.h"
#include "thread_waits.h"

namespace {

using namespace qel::talkpane;
using namespace talkpane_test;
using namespace parlo::types;
namespace ev = qel::kx::events;
namespace ui = qel::kx::ui_events;

// The message facade's history requests.
class history_im : public idle_im {
public:
    // The arguments of one history call that differ between calls; the four flags are checked on
    // the spot instead of being kept.
    struct request {
        uint32_t session_id;
        uint32_t session_type;
        uint64_t timestamp;
        uint8_t count;
    };
    // Files the request and answers with its position, so the first call gets id 1. No history is
    // delivered afterwards.
    uint32_t GetMessageRecord(uint32_t session_id, uint32_t session_type, uint64_t timestamp, uint8_t count,
                              bool front, bool include_timestamp, bool desc, bool local) override {
        std::lock_guard guard(lock);
        EXPECT_TRUE(front && !include_timestamp && !desc && local);
        requests.push_back({session_id, session_type, timestamp, count});
        return static_cast<uint32_t>(requests.size());
    }
    // Recall ids also start at 1 but have their own counter, independent of the history requests.
    // The hook runs before the return, when the caller cannot know its id yet.
    uint32_t RecallMessage(const std::wstring&, int64_t) override {
        const uint32_t request = ++recalls;
        if (answer_inside) answer_inside(request);
        return request;
    }
    // Runs inside the call with the request id it will answer, as a bridge whose result comes
    // back on another thread before the call has returned.
    std::function<void(uint32_t)> answer_inside;
    // Guards requests only; recalls is atomic.
    std::mutex lock;
    std::vector<request> requests;
    std::atomic<uint32_t> recalls{0};
};

// A message record with the SDK content of `packet` (rich text, custom or voice).
std::shared_ptr<MessageItem> record_of(const packet_ptr& packet, uint32_t session, uint32_t sender,
                                       const std::wstring& msg_id, uint64_t time = 1700000000000000) {
    // The record type is derived from the class of the converted content: a failed dynamic_cast
    // gives null, so anything that is neither custom nor offline audio stays rich text.
    auto content = session_pack_manager::PacketToContent(packet);
    MessageType type = MessageType::MSG_TYPE_RICH_TEXT;
    if (dynamic_cast<MessageCustom*>(content.get())) type = MessageType::MSG_TYPE_CUSTOM;
    if (dynamic_cast<MessageAudioOffline*>(content.get())) type = MessageType::MSG_TYPE_AUDIO_OFFLINE;
    // Session, sender and id come from the arguments and not from the packet, so a test can build
    // a record whose body disagrees with it.
    auto item = std::make_shared<MessageItem>(msg_id, session, SessionType::User, sender, 1, type);
    item->content = std::move(content);
    item->msgTime = time;
    item->sendCode = 200;
    return item;
}

std::shared_ptr<MessageItem> business_record(const std::wstring& code, uint32_t session,
                                             const std::wstring& msg_id) {
    auto content = std::make_shared<MessageBiz>();
    // The raw string is cut in two to insert the code. With E-late the body reads
    // {"bizTypeCode":"T","eventCode":"E-late","data":{"name":"王五"}}; the name is what a template's
    // {{name}} is filled with.
    content->body = LR"({"bizTypeCode":"T","eventCode":")" + code + LR"(","data":{"name":"王五"}})";
    auto item =
        std::make_shared<MessageItem>(msg_id, session, SessionType::User, 9, 1, MessageType::MSG_TYPE_BIZ);
    item->content = std::move(content);
    item->sendCode = 200;
    return item;
}

// Runs the receive side on the plugin's bus with im_ as the message facade. Tests post an event,
// wait in settle() and then look at four places: the chat manager, the host's event list, and the
// two event watches.
class Receive : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        // The tips cache outlives a test, so it is emptied to keep one test's templates out of the
        // next.
        session_pack_manager::clear_tips_cache();
        services().im = &im_;
        host_.set_event_sink(
            [this](int32_t type, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param*) {
                // The sink can run on another thread than the test body, hence the lock. Only the
                // plain values are kept, not the event parameter.
                std::lock_guard guard(lock_);
                host_events_.push_back({type, id, wparam, lparam});
            });
    }
    void TearDown() override {
        // Both the services and the sink refer to members of this fixture, so they are detached
        // before the base class takes its part down.
        services().im = nullptr;
        host_.set_event_sink({});
        PluginTest::TearDown();
    }

    // Posts an event owning `object` and waits until the bus has handled it.
    void post(int32_t id, qel::kx::interface_base* object, intptr_t wparam) {
        qel::kx::event_param param;
        param.obj1 = object;
        bus_->dispatch_sys_event(0, id, wparam, 0, &param);
        settle();
    }
    // Wraps the record the way the receive event expects it, and returns once the bus has handled
    // it.
    void receive(std::shared_ptr<MessageItem> message) {
        auto* chat = new qel::pub::ChatMessageImpl;
        chat->message = std::move(message);
        post(ev::EVT_RECV_MESSAGE, chat, 0);
    }
    void template_arrived(const wchar_t* code) {
        // The event carries only the address of this local, so settle() has to finish before the
        // function returns.
        qel::kx::str_impl text(code);
        bus_->dispatch_sys_event(0, ev::EVT_GET_EVENT_TEMPLATE_SUCCESS, reinterpret_cast<intptr_t>(&text), 0,
                                 nullptr);
        settle();
    }
    // The bridge's recall result for `request`, handed to the system-event thread.
    void recall_result(uint32_t request, int32_t code) {
        // The object goes along twice: obj2 holds it for the event, and lparam gives the handler
        // its address. It is cast to IRevokeMessage before becoming an integer, as the address of
        // a base part can differ from that of the whole object. There is no settle() here, because
        // one test calls this from inside the bridge call, where waiting for the queue would hold
        // up the very result it waits for.
        auto* revoke = new qel::pub::RevokeMessageImpl;
        revoke->reqid = request;
        revoke->code = code;
        // Comes out again as recall_value in the notice of a successful recall.
        revoke->param = 77;
        qel::kx::event_param param;
        param.obj2 = revoke;
        bus_->dispatch_sys_event(0, ev::EVT_RECALL_MESSAGE_RESULT, 0,
                                 reinterpret_cast<intptr_t>(static_cast<qel::pub::IRevokeMessage*>(revoke)),
                                 &param);
    }
    // Everything posted before has been handled once an event posted after it reached the centre.
    void settle() {
        // Watching starts before the event is dispatched, so the barrier cannot be missed. The
        // wait pumps the UI, since the handled events reach the event centre there.
        event_watch barrier(get_event_center(), {ev::EVT_USER_STATUS_UPDATE});
        bus_->dispatch_sys_event(0, ev::EVT_USER_STATUS_UPDATE, 0, 0, nullptr);
        ASSERT_TRUE(uitest::pump_until([&] { return barrier.count(ev::EVT_USER_STATUS_UPDATE) == 1; }));
    }

    struct host_event {
        int32_t type;
        int32_t id;
        intptr_t wparam;
        intptr_t lparam;
    };
    history_im im_;
    // Guards host_events_, which the sink appends to and the tests read.
    std::mutex lock_;
    std::vector<host_event> host_events_;
    // Watches the UI library's shared event centre, where tray, recent-chat, unread and meeting
    // notices are raised.
    event_watch global_{UiLib::EventCenter::GetInstance(),
                        {ui::EVT_CHAT_TRAY_NOTIFY, ui::EVT_CHAT_RECENT_NOTIFY, ui::EVT_SESSION_UNREAD_CLEARED,
                         ui::EVT_MEETING_PACKET_RECEIVED}};
    // Watches the plugin's own event centre, where a packet is announced to the open chat views.
    event_watch local_{get_event_center(), {events::EVT_CHAT_PACKET_ARRIVED}};
};

TEST_F(Receive, AMessageFromAnotherUserIsCountedAnnouncedAndShown) {
    std::vector<std::wstring> shown;
    std::shared_ptr<const qel::talkpane::notice_text> carried;
    local_.on_event = [&](UiLib::EventArgs& args) {
        // spParam1 has lost its type on the way, so the cast has to name exactly what the sender
        // put in.
        const auto arrival = std::static_pointer_cast<const chat_arrival>(args.spParam1);
        // Flattens an arrival into one string: message id, chat type and a mark if it waits as
        // unread. A single chat has type 0, which gives r-1/0/waiting.
        shown.push_back(arrival->packet->MsgId + L"/" + std::to_wstring(arrival->chat_type) +
                        (arrival->waiting ? L"/waiting" : L""));
        carried = arrival->packet->Notice;
    };
    receive(record_of(rich_text(L"7", {text_item(L"你好")}), 7, 7, L"r-1", 1700000000123456));

    EXPECT_EQ(chat_msg_manager::instance().get_unread_count(L"7", qel::e_single_chat), 1);
    const auto notices = global_.payloads<tray_notice>(ui::EVT_CHAT_TRAY_NOTIFY);
    // ASSERT, because the checks below index into the list.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].sender_id, L"7");
    EXPECT_EQ(notices[0].text, L"你好");
    EXPECT_EQ(notices[0].unread_count, 1);
    EXPECT_EQ(notices[0].time, 1700000000123456);
    EXPECT_FALSE(notices[0].from_self);
    EXPECT_FALSE(notices[0].mentions_me);
    EXPECT_EQ(notices[0].session_id, L"7");
    EXPECT_EQ(notices[0].chat_type, qel::e_single_chat);
    EXPECT_EQ(shown, std::vector<std::wstring>{L"r-1/0/waiting"});
    ASSERT_NE(carried, nullptr) << "the notice parsed where the packet entered travels with it";
    EXPECT_EQ(carried->text, L"你好");
    // Compares pointers: the unread packet holds the very notice object that the arrival carried,
    // so the text was not parsed a second time.
    EXPECT_EQ(chat_msg_manager::instance().take_unread_packets(L"7", qel::e_single_chat, false).front()->Notice,
              carried);
    EXPECT_EQ(
        host_.log.count(L"do_recv_message. chat_type: e_single_chat. session_id: 7. sender: 7, recvType: 0 "
                        L"msgid: r-1. messageType: 1"),
        1);
}

// The message's event owns it: handled, or dropped by a bus that has stopped, the message goes.
TEST_F(Receive, AReceivedMessageIsFreedOnceItsEventIsHandledOrDroppedAtTheStop) {
    // The stopped case has to come second, as the bus is not started again within the test.
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "dropped at the stop" : "handled");
        auto item = record_of(rich_text(L"7", {text_item(L"x")}), 7, 7, stopped ? L"gone-2" : L"gone-1");
        // Watches without owning. The record is moved into the message below, so the test itself
        // keeps no reference that could hold it alive.
        const std::weak_ptr<MessageItem> watched = item;
        if (stopped) bus_->stop();
        {
            // adopt() takes over the new object, and give() later hands it on to the event. From
            // then on the event alone decides when it is freed.
            const auto message = qel::pub::chat_message_ref::adopt(new qel::pub::ChatMessageImpl);
            message->message = std::move(item);
            if (stopped) {
                // Given back at once: a stopped bus delivers nothing more.
                qel::kx::event_param param;
                param.obj1 = message.give();
                // Dispatched directly instead of through post(), whose settle() would wait for a
                // barrier event that a stopped bus never delivers.
                bus_->dispatch_sys_event(0, ev::EVT_RECV_MESSAGE, 0, 0, &param);
            } else {
                post(ev::EVT_RECV_MESSAGE, message.give(), 0);
            }
        }
        EXPECT_TRUE(watched.expired());
    }
}

TEST_F(Receive, OwnMessagesByTheirSession) {
    auto& chats = chat_msg_manager::instance();
    std::vector<packet_ptr> shown;
    std::vector<intptr_t> chat_types;
    std::vector<bool> waiting;
    // The three lists grow together, so one index means the same arrival in each of them.
    local_.on_event = [&](UiLib::EventArgs& args) {
        const auto arrival = std::static_pointer_cast<const chat_arrival>(args.spParam1);
        shown.push_back(arrival->packet);
        chat_types.push_back(arrival->chat_type);
        waiting.push_back(arrival->waiting);
    };
    // In the own-device session: counted and shown like a received message.
    receive(record_of(rich_text(L"1001", {text_item(L"to my phone")}), 1001, 1001, L"d-1"));
    EXPECT_EQ(chats.get_unread_count(L"1001", qel::e_d2d_chat), 1);
    // Sent from another device: neither counted nor a tray notice; a voice message is read.
    auto voice = from<packet_audio_offline>(L"1001");
    // Session 7 with sender 1001: the user's side of a chat with somebody else.
    receive(record_of(voice, 7, 1001, L"v-own"));
    EXPECT_EQ(chats.get_unread_count(L"7", qel::e_single_chat), 0);
    receive(record_of(from<packet_audio_offline>(L"7"), 7, 7, L"v-other"));

    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(chat_types, (std::vector<intptr_t>{qel::e_d2d_chat, qel::e_single_chat, qel::e_single_chat}));
    EXPECT_EQ(waiting, (std::vector<bool>{true, false, true})) << "a packet sent from another device waits nowhere";
    EXPECT_FALSE(shown[0]->IsSelfSync);
    EXPECT_TRUE(shown[0]->IsRecv);
    EXPECT_TRUE(shown[1]->IsSelfSync);
    EXPECT_FALSE(shown[1]->IsRecv);
    // The user's own voice message arrives with read state 1, the other user's with 3. A cast to a
    // reference throws on a wrong class instead of giving null.
    EXPECT_EQ(dynamic_cast<packet_audio_offline&>(*shown[1]).ReadState, 1);
    EXPECT_EQ(dynamic_cast<packet_audio_offline&>(*shown[2]).ReadState, 3);
    // One for the own-device message and one for the voice message of user 7.
    EXPECT_EQ(global_.count(ui::EVT_CHAT_TRAY_NOTIFY), 2);
    EXPECT_EQ(global_.count(ui::EVT_CHAT_RECENT_NOTIFY), 1) << "the own voice message";
}

TEST_F(Receive, MeetingSignalsAndRecalls) {
    // A signal is passed to the host only, with the video id as wparam and the operation code as
    // lparam. It is neither counted as unread nor announced to any view.
    auto signal = from<packet_user_define_video_meeting>(L"7");
    signal->VideoId = 77;
    signal->OpCode = 3;
    receive(record_of(signal, 7, 7, L"s-1"));
    {
        // The block releases lock_ before the next event is posted; the sink needs the same lock,
        // and settle() would wait for it in vain.
        std::lock_guard guard(lock_);
        ASSERT_EQ(host_events_.size(), 1u);
        EXPECT_EQ(host_events_[0].type, 0);
        EXPECT_EQ(host_events_[0].id, ev::EVT_VIDEO_MEETING_USER_DEFINE_MSG);
        EXPECT_EQ(host_events_[0].wparam, 77);
        EXPECT_EQ(host_events_[0].lparam, 3);
    }
    EXPECT_EQ(chat_msg_manager::instance().get_unread_count(L"7", qel::e_single_chat), 0);
    EXPECT_TRUE(global_.seen().empty());
    EXPECT_EQ(local_.count(events::EVT_CHAT_PACKET_ARRIVED), 0);

    auto invitation = std::static_pointer_cast<packet_meeting>(meeting(L"7", 0));
    invitation->MeetingId = 900;
    invitation->Timestamp = 123;
    receive(record_of(invitation, 7, 7, L"mt-1"));
    receive(record_of(meeting(L"1001", 1), 7, 1001, L"mt-own"));
    auto forged = std::static_pointer_cast<packet_meeting>(meeting(L"7", 2));
    forged->MeetingId = 900;
    forged->Sender = L"1002";  // the body names another sender than the service's
    receive(record_of(forged, 7, 7, L"mt-2"));
    const auto meetings = global_.payloads<meeting_notice>(ui::EVT_MEETING_PACKET_RECEIVED);
    ASSERT_EQ(meetings.size(), 1u) << "the user's own meeting packet and the forged one raise none";
    EXPECT_EQ(meetings[0].MeetingId, 900u);
    EXPECT_EQ(meetings[0].Sender, L"7") << "the sender the service delivered it from";
    EXPECT_EQ(meetings[0].Timestamp, 123);
    // Four records have been received by now, and just one of them was announced to the chat
    // views.
    EXPECT_EQ(local_.count(events::EVT_CHAT_PACKET_ARRIVED), 1);
    EXPECT_EQ(global_.count(ui::EVT_CHAT_RECENT_NOTIFY), 1)
        << "the own meeting still updates the recent chat";

    // A recall removes the received-file records of the recalled message.
    auto* records = services().recv_file_records;
    ASSERT_NE(records, nullptr);
    // The interface comes back as an untyped pointer, so it is cast to the record type before the
    // holder takes it.
    void* made = nullptr;
    ASSERT_TRUE(host_.query_interface_ex(&made, qel::kx::module_ids::recstore,
                                         qel::kx::recstore_names::irecv_file_info));
    qel::kx::iface_holder<qel::data::irecv_file_info> file(static_cast<qel::data::irecv_file_info*>(made));
    file->fileid->assign(L"F-9");
    file->msgid->assign(L"gone-1");
    file->sender_id->assign(L"7");
    file->file_name->assign(L"a.txt");
    file->trans_flag = 1;
    ASSERT_TRUE(records->replace(file.get()));
    int32_t count = 0;
    // The record is shown to exist first; otherwise the count of 0 at the end would also hold if
    // nothing had been stored.
    ASSERT_TRUE(records->count_by_peer(L"7", 0, &count));
    ASSERT_EQ(count, 1);
    // A recall carries the id of the message it withdraws. That id, gone-1, is the one stored in
    // the file record above and links the two.
    auto recall =
        std::make_shared<MessageItem>(L"gone-1", 7, SessionType::User, 7, 1, MessageType::MSG_TYPE_RECALL);
    recall->content = std::make_shared<MessageRecall>();
    receive(recall);
    ASSERT_TRUE(records->count_by_peer(L"7", 0, &count));
    EXPECT_EQ(count, 0);
}

TEST_F(Receive, ABusinessNoticeAheadOfItsTemplateIsAnnouncedOnceWhenItComes) {
    receive(business_record(L"E-late", 9, L"b-1"));
    EXPECT_EQ(global_.count(ui::EVT_CHAT_TRAY_NOTIFY), 0);
    // The template is stored before the event is sent, because the event carries nothing but its
    // code.
    add_event_template(L"E-late", L"<root><text>{{name}} 提交了申请</text></root>");
    template_arrived(L"E-late");
    // The second arrival must find nothing waiting any more, so there is still a single notice
    // below.
    template_arrived(L"E-late");
    const auto notices = global_.payloads<tray_notice>(ui::EVT_CHAT_TRAY_NOTIFY);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, L"王五 提交了申请");
    EXPECT_TRUE(notices[0].business);
    EXPECT_EQ(notices[0].session_id, L"9");
}

// A sign-in's session list is the start of the account's work: the part file a receive of an
// earlier run left when that run ended goes then, and the folder's files stay.
TEST_F(Receive, ASessionListTakesThePartsAnEndedRunLeftInTheReceiveFolder) {
    TempFolder into;
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the event is posted.
    std::ofstream(into.path() / "big100.bin") << "received";
    const std::filesystem::path ended = into.path() / ".big100(2).bin.part-Ab12Cd";
    std::ofstream(ended) << "part";
    // A stream creates its file with whatever mode the umask leaves, so the private mode is set by
    // hand.
    ASSERT_EQ(::chmod(ended.c_str(), 0600), 0);
    auto* settings = services().global_data->cfg_mgr.get();
    // The settings are shared, so the path is changed under their lock.
    settings->lock();
    settings->file_trans_path->assign(into.wide("").c_str());
    settings->unlock();
    // The list is empty: the clean-up depends on the event arriving and not on any session in it.
    auto* list = new qel::kx::ivec_dll_impl;
    post(ev::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS, list, reinterpret_cast<intptr_t>(list));
    EXPECT_FALSE(std::filesystem::exists(ended));
    EXPECT_TRUE(std::filesystem::exists(into.path() / "big100.bin"));
}

TEST_F(Receive, ASessionListSetsEveryChatPreloadsTheNewestAndAnnouncesThemAll) {
    auto* list = new qel::kx::ivec_dll_impl;
    // Appends one session. The order of the calls is also the order in which the summaries are
    // announced later.
    auto add = [&](std::shared_ptr<MessageItem> last, uint32_t unread, uint32_t sync_type = 0,
                   std::shared_ptr<MessageItem> mention = nullptr) {
        auto* entry = new qel::pub::RecentListImpl;
        entry->info = std::make_shared<RecentSessionInfo>();
        entry->info->message = std::move(last);
        entry->info->unreadCount = unread;
        entry->info->syncType = sync_type;
        entry->info->atMessage = std::move(mention);
        list->push_back(entry);
    };
    // 25 sessions, session 2000 + i last said something at time i.
    for (uint32_t i = 1; i <= 25; ++i) {
        const std::wstring sender = std::to_wstring(2000 + i);
        add(record_of(rich_text(sender, {text_item(L"t" + std::to_wstring(i))}), 2000 + i, 2000 + i,
                      L"l-" + sender, i),
            i);
    }
    // Time 99 would make this the newest of all, so it would head the history requests if sync
    // type 1 were not left out.
    add(record_of(rich_text(L"3001", {text_item(L"skipped")}), 3001, 3001, L"sync", 99), 4, 1);
    // A custom message without any content, which gives the conversion nothing to work on.
    auto unknown =
        std::make_shared<MessageItem>(L"bad", 3002, SessionType::User, 3002, 1, MessageType::MSG_TYPE_CUSTOM);
    add(unknown, 2);
    // Time 0 makes this session the oldest, so it stays out of the preloaded ones. It is there for
    // its separate mention message.
    add(record_of(rich_text(L"3003", {text_item(L"last")}), 3003, 3003, L"l-3003", 0), 1, 0,
        record_of(rich_text(L"3003", {mention_item(1001)}), 3003, 3003, L"at-3003", 0));

    // A UI handler that reads the manager while the summaries are announced.
    std::vector<int32_t> counts;
    global_.on_event = [&](UiLib::EventArgs& args) {
        if (args.id != ui::EVT_SESSION_UNREAD_CLEARED) return;
        const auto& summary = *std::static_pointer_cast<session_summary>(args.spParam1);
        // The summaries come in list order, so position 24 belongs to session 2025. Its count of
        // 25 must already be set when its summary is raised.
        counts.push_back(
            chat_msg_manager::instance().get_unread_count(summary.session_id, summary.chat_type));
    };
    post(ev::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS, list, reinterpret_cast<intptr_t>(list));

    auto& chats = chat_msg_manager::instance();
    EXPECT_EQ(chats.get_unread_count(L"2025", qel::e_single_chat), 25);
    EXPECT_EQ(chats.get_last_content(L"2025", qel::e_single_chat)->text, L"t25");
    EXPECT_EQ(chats.get_last_content(L"3001", qel::e_single_chat), nullptr) << "sync type 1";
    EXPECT_EQ(chats.get_last_content(L"3002", qel::e_single_chat), nullptr) << "not convertible";
    const auto mentioned = chats.get_last_content(L"3003", qel::e_single_chat);
    ASSERT_NE(mentioned, nullptr);
    EXPECT_EQ(mentioned->kind, 1);
    ASSERT_NE(chats.get_at_msg(L"3003", qel::e_single_chat), nullptr);
    // A mention of user 1001 is kept as a text mark with a space on either side.
    EXPECT_EQ(chats.get_at_msg(L"3003", qel::e_single_chat)->text, L" @[uid=1001] ");

    {
        std::lock_guard guard(im_.lock);
        ASSERT_EQ(im_.requests.size(), session_pack_manager::preloaded_sessions);
        EXPECT_EQ(im_.requests.front().session_id, 2025u) << "newest first";
        // Counting down from 2025, the twentieth session is 2006; the five older ones, 2001 to
        // 2005, get no request.
        EXPECT_EQ(im_.requests.back().session_id, 2006u);
        // The largest value the type can hold, so no message lies after the requested time.
        EXPECT_EQ(im_.requests.front().timestamp, ~uint64_t{0});
        EXPECT_EQ(im_.requests.front().count, 20);
    }
    const auto summaries = global_.payloads<session_summary>(ui::EVT_SESSION_UNREAD_CLEARED);
    // The 25 numbered sessions and 3003; the two that were left out are not announced.
    ASSERT_EQ(summaries.size(), 26u);
    EXPECT_EQ(summaries[0].session_id, L"2001");
    EXPECT_EQ(summaries[0].text, L"t1");
    EXPECT_EQ(summaries[0].unread_count, 1);
    EXPECT_FALSE(summaries[0].shown);
    ASSERT_EQ(counts.size(), 26u);
    EXPECT_EQ(counts[24], 25);
}

TEST_F(Receive, RecallResultsLeaveTheTableAndASuccessUpdatesTheChat) {
    namespace spm = session_pack_manager;
    auto result = [&](uint32_t request, int32_t code) {
        recall_result(request, code);
        settle();
    };
    // The facade numbers its recalls from 1, so these two wait in the table as requests 1 and 2.
    spm::revoke_message(L"own-1", qel::e_single_chat, L"7", 5);
    spm::revoke_message(L"own-2", qel::e_single_chat, L"7", 6);
    ASSERT_EQ(spm::pending_recalls(), 2u);
    // Request 99 was never made, so its result is only logged and takes nothing from the table.
    result(99, 200);
    EXPECT_EQ(host_.log.count(L"session_pack_manager::OnRevokeMsgResult revokeRecord is null!"), 1);
    // Any other code than the 200 used below stands for a failure here: the entry goes, but no
    // notice is raised.
    result(1, 60100);
    EXPECT_EQ(spm::pending_recalls(), 1u) << "a failed recall leaves the table";
    EXPECT_TRUE(global_.seen().empty());
    result(2, 200);
    EXPECT_EQ(spm::pending_recalls(), 0u);
    const auto notices = global_.payloads<tray_notice>(ui::EVT_CHAT_RECENT_NOTIFY);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].recall_value, 77);
    EXPECT_EQ(notices[0].session_id, L"7");
}

// A subscriber of the system-event bus that learns the bus's event thread from a marker event.
class event_thread_marker : public qel::kx::idll {
public:
    static constexpr int32_t kMarker = 0x7ffe0001;  // an id nothing else subscribes to

    // Nothing to free, as the marker is a local of the test that uses it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"idll.event_thread_marker.dll"; }
    const wchar_t* file_name() override { return L"event_thread_marker.dll"; }
    int32_t on_event(int32_t, int32_t, intptr_t, intptr_t, qel::kx::event_param*) override {
        // Runs on the thread that delivers events, so the id stored is that thread's. The field is
        // atomic because the test polls it from its own thread.
        thread = gettid();
        return 0;
    }
    std::atomic<pid_t> thread{0};
};

// The result may reach the system-event thread while the bridge call is still running: it finds
// its request filed (it waits for the filing rather than getting lost).
TEST_F(Receive, ARecallResultArrivingInsideTheBridgeCallIsNotLost) {
    namespace spm = session_pack_manager;
    // The line logged when a result finds no filed request; its absence proves that the result was
    // matched.
    const std::wstring lost = L"session_pack_manager::OnRevokeMsgResult revokeRecord is null!";
    event_thread_marker marker;
    // The subscription takes a list of ids and its length, so the address of a single constant
    // with length 1 will do.
    bus_->subscribe(0, &event_thread_marker::kMarker, 1, static_cast<qel::kx::idll*>(&marker));
    bus_->dispatch_sys_event(0, event_thread_marker::kMarker, 0, 0, nullptr);
    // The thread id has to be known before the recall starts, as the hook below asks whether that
    // thread is blocked.
    ASSERT_TRUE(uitest::pump_until([&] { return marker.thread != 0; }));
    im_.answer_inside = [&](uint32_t request) {
        recall_result(request, 200);
        // Until the event thread has handled the answer (and lost it) or waits on a lock, the
        // filing's: only then may the call return.
        EXPECT_TRUE(hang_guard::poll_until(
            [&] { return host_.log.count(lost) > 0 || thread_waits::waits_on_a_lock(marker.thread); }, std::chrono::seconds(10)))
            << "the event thread took the answer up";
    };
    spm::revoke_message(L"own-3", qel::e_single_chat, L"8", 5);
    // The hook refers to locals of this test, while im_ belongs to the fixture and outlives them.
    im_.answer_inside = nullptr;
    // The request is filed by now, so the waiting event thread can finish, and the barrier shows
    // that it did.
    settle();
    EXPECT_EQ(host_.log.count(lost), 0);
    EXPECT_EQ(spm::pending_recalls(), 0u);
    const auto notices = global_.payloads<tray_notice>(ui::EVT_CHAT_RECENT_NOTIFY);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].session_id, L"8");
}

}  // namespace
