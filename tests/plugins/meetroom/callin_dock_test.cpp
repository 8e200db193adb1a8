// The call-in dock on the real session against the local meeting server: busy answers, refusing,
// accepting into the caller's room, its place beside the taskbar, and the snapshot fetched from
// the local HTTP peer once and then taken from the account's image folder.
#include <QBuffer>
#include <QImage>
#include <QWidget>
#include <filesystem>
#include <uilib/screen.h>

#include "callin_dock_place.h"
#include "conf_window_fixture.h"
#include "dlg_callin_dock.h"
#include "framework/text.h"
#include "meetroom_events.h"
#include "peers/loopback/http_peer.h"
#include "snapshot_file.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace {

using namespace conf_window_fixture;
using namespace qel::meetroom;

// Showings go through windows_, which brings up the dock that Current() returns; the answers to
// callers are collected in chat_.commands. A loopback peer serves the snapshot, so the count of
// its requests tells a download from a picture taken from the folder.
class CallinDockTest : public ConfWindowTest {
protected:
    void SetUp() override {
        ConfWindowTest::SetUp();
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        picture.save(&bytes, "PNG");
        // The picture is made in memory and kept as raw bytes; it must be ready before
        // peer_.start(), since the responder copies png_ into its answers.
        png_ = bytes.data().toStdString();
        peer_.respond("/snap/", [this](const peers::loopback::recorded_request&) {
            peers::loopback::scripted_answer answer;
            answer.headers = {{"Content-Type", "image/png"}};
            answer.body = png_;
            return answer;
        });
        ASSERT_NE(peer_.start(), 0);
    }
    void TearDown() override {
        if (DlgCallinDock* dock = DlgCallinDock::Current()) dock->Close(0);
        // Closing takes effect while the loop runs, so the test waits for it here; a dock left
        // over would still be Current() in the next test.
        EXPECT_TRUE(uitest::pump_until([] { return DlgCallinDock::Current() == nullptr; }, 2000));
        ConfWindowTest::TearDown();
    }
    meeting_call call_from(const std::wstring& sender, int32_t room) {
        meeting_call call;
        call.room_id = room;
        call.sender = sender;
        call.image_url = qel::kx::utility::utf8_to_wide(peer_.url("/snap/cam-1.png"));
        // 5 and 7 are also what answer() writes and what the tests pass to open_conference, so an
        // accepted call leads to that same conference.
        call.enterprise_id = 5;
        call.department_id = 7;
        return call;
    }
    // Builds the command expected for a call: sender 1002 in room 77 gives 1002 77 5 7, then the
    // quoted image address and the op.
    std::wstring answer(const meeting_call& call, int op) {
        return call.sender + L" " + std::to_wstring(call.room_id) + L" 5 7 '" + call.image_url + L"' " +
               std::to_wstring(op);
    }
    size_t snapshot_requests() { return peer_.requests().size(); }
    DlgCallinDock* dock() { return DlgCallinDock::Current(); }

    TempFolder folder_;
    std::string png_;
    // Declared after png_ and so destroyed before it, because the responder reads png_.
    peers::loopback::http_peer peer_;
};

TEST_F(CallinDockTest, AnInvitationShowsTheCallerAndItsSnapshotWhichIsFetchedOnce) {
    // Only here an image folder: the other tests start no download that could outlive them.
    image_folder_ = folder_.path().wstring() + L"/";
    // Each showing's snapshot worker reports its picture ready, fetched or found in the folder.
    int snapshots_ready = 0;
    UiLib::EventHandler count_ready = [&snapshots_ready](UiLib::EventArgs&) { ++snapshots_ready; };
    events_.RegisterEvent(EVT_MR_SNAP_READY, &count_ready);
    // The event centre is given a pointer to count_ready, a local. Declared after it, this guard
    // is destroyed first and takes the handler off on every way out, including an ASSERT that
    // returns early.
    struct registered {
        UiLib::EventCenter& events;
        UiLib::EventHandler* handler;
        ~registered() { events.RemoveEvent(EVT_MR_SNAP_READY, handler); }
    } counting{events_, &count_ready};
    windows_.show_callin_dock(call_from(L"1002", 77));
    ASSERT_NE(dock(), nullptr);
    EXPECT_TRUE(dock()->GetWidget()->isVisible());
    EXPECT_EQ(dock()->GetPaintManager().FindControl(L"lbl_callin_name")->GetText().str(), L"李四");
    UiLib::CControlUI* picture = dock()->GetPaintManager().FindControl(L"lbl_snap_img");
    // The picture arrives from a worker, so the test serves the loop until the label's background
    // names a file in image_folder_.
    ASSERT_TRUE(uitest::pump_until([&] { return picture->GetBkImage().str().find(image_folder_) != std::wstring::npos; }));
    const std::wstring file = image_folder_ + snapshot_file_name(call_from(L"1002", 77).image_url);
    EXPECT_TRUE(std::filesystem::exists(qel::kx::utility::wide_to_utf8(file)));
    EXPECT_EQ(snapshot_requests(), 1u);
    ASSERT_TRUE(uitest::pump_paints());
    EXPECT_TRUE(uitest::grab_png(*dock(), test_folders::binary("/meetroom_callin_dock.png")));

    // The same call again: in front again, the picture from the folder.
    windows_.show_callin_dock(call_from(L"1002", 77));
    // That no second request was made can be told only when the second worker has finished; a
    // check of the count right after the showing would pass too early.
    EXPECT_TRUE(uitest::pump_until([&] { return snapshots_ready == 2; })) << "the second showing's worker ended";
    EXPECT_EQ(snapshot_requests(), 1u);
    // Showing the call that is already up is not a second caller, so it brings no busy answer.
    EXPECT_TRUE(chat_.commands.empty());

    // The dock sits in the screen's corner above the taskbar.
    UiLib::RECT taskbar{};
    UiLib::GetTaskbarRect(&taskbar);
    const UiLib::RECT place = callin_dock_rect(UiLib::GetSystemMetrics(UiLib::SM_CXSCREEN),
                                               UiLib::GetSystemMetrics(UiLib::SM_CYSCREEN), taskbar);
    EXPECT_EQ(dock()->GetWidget()->pos(), QPoint(place.left, place.top));
    EXPECT_EQ(dock()->GetWidget()->width(), place.right - place.left);
}

TEST_F(CallinDockTest, ABusyUserOrASecondCallerIsAnsweredBusyAndTheShownCallStays) {
    const meeting_call first = call_from(L"1002", 77);
    windows_.show_callin_dock(first);
    const meeting_call second = call_from(L"1003", 78);
    windows_.show_callin_dock(second);
    EXPECT_EQ(chat_.commands, std::vector<std::wstring>{answer(second, MEETING_OP_REJECT)});
    EXPECT_EQ(dock()->call().sender, L"1002");

    meeting_call invalid = first;
    // A department of 0 makes the invitation invalid. The later refusal still carries department
    // 7, so the shown call was not overwritten.
    invalid.department_id = 0;
    dock()->ShowCallin(invalid);
    EXPECT_EQ(log_->count(L"DlgCallinDock::ShowCallin(): param invalid"), 1);
    EXPECT_EQ(chat_.commands.size(), 1u) << "no answer to an invalid invitation";

    ASSERT_TRUE(uitest::click(*dock(), dock()->GetPaintManager(), L"btn_refuse"));
    EXPECT_TRUE(uitest::pump_until([&] { return dock() == nullptr; }));
    ASSERT_EQ(chat_.commands.size(), 2u);
    EXPECT_EQ(chat_.commands[1], answer(first, MEETING_OP_REJECT));

    // In a room every invitation is answered busy and nothing shows.
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    int32_t room = 0;
    ASSERT_TRUE(manager_.CreateRoom(L"Room001", L"", room, true));
    windows_.show_callin_dock(call_from(L"1002", 79));
    ASSERT_EQ(chat_.commands.size(), 3u);
    EXPECT_EQ(chat_.commands[2], answer(call_from(L"1002", 79), MEETING_OP_REJECT));
    ASSERT_NE(dock(), nullptr);
    // The dock object exists at this point but stays hidden; TearDown closes it.
    EXPECT_FALSE(dock()->GetWidget()->isVisible());
}

TEST_F(CallinDockTest, AcceptingOpensTheCallersConferenceAndEntersItsRoomOnceLoggedIn) {
    // The caller's room on the server.
    const int32_t room = server_.add_room("Room001");
    windows_.show_callin_dock(call_from(L"1002", room));
    ASSERT_TRUE(uitest::click(*dock(), dock()->GetPaintManager(), L"btn_agree"));
    EXPECT_TRUE(uitest::pump_until([&] { return dock() == nullptr; }));
    EXPECT_EQ(chat_.commands, std::vector<std::wstring>{answer(call_from(L"1002", room), MEETING_OP_AGREE)});
    ASSERT_NE(window(), nullptr);
    auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(window()->GetPaintManager().FindControl(L"tab_list"));
    EXPECT_EQ(tabs->GetCurSel(), 1) << "opened by a call: the member list";
    // The window is there at once, while the room is entered only after the login, so this one is
    // waited for.
    EXPECT_TRUE(uitest::pump_until([&] { return manager_.GetCurrRoom() == room; }));
}

TEST_F(CallinDockTest, AcceptingWithTheWindowOpenAndLoggedInEntersThroughThePostedState) {
    // The login is over before the call comes, so there is no login left to trigger the entry into
    // the room.
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    DlgWrapper* open = window();
    const int32_t room = server_.add_room("Room002");
    windows_.show_callin_dock(call_from(L"1002", room));
    ASSERT_TRUE(uitest::click(*dock(), dock()->GetPaintManager(), L"btn_agree"));
    EXPECT_TRUE(uitest::pump_until([&] { return manager_.GetCurrRoom() == room; }));
    EXPECT_EQ(window(), open) << "the pair's window is reused";
}

}  // namespace
