/*
 * Follows a command from its argument text to the action it causes. command_from_argument and
 * make_process_work build a fixed-size record, the runner queues it until the login result, and
 * do_process_work reads the values in its text and calls one of the actions, which a recorder logs
 * here. Records also arrive from other windows as WM_COPYDATA, at the end from real peer
 * processes. The window tests run on the main thread as the UI thread, and each recorder is
 * declared before its runner because the actions point back into it.
 */
#include "ferlo_host/process_work.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ferlo_host/main_hotkeys.h"
#include "ferlo_host/other_instances.h"
#include "ferlo_host/process_work_runner.h"
#include "ferlo_host/window_iterator.h"
#include "peer_process.h"
#include "temp_folder.h"
#include "uilib/dispatcher.h"
#include "uilib/paint_manager.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"
#include "uitest/ui_driver.h"
#include "winport/process.h"

using namespace ferlo;

namespace {

// A bare window that records the process-work records it receives.
class record_window : public UiLib::CWindowWnd {
public:
    // FindWindows looks windows up by class name, so a test that plays the main window sets
    // class_name before Create.
    UiLib::LPCTSTR GetWindowClassName() const override { return class_name.c_str(); }
    std::vector<process_work_data> received;
    std::vector<UiLib::WPARAM> senders;
    // The hooks are set after Create, because the runner they forward to needs the window's handle
    // first.
    std::function<void(UiLib::WPARAM)> on_timer;
    std::function<void(UiLib::LPARAM)> on_copy_data;
    std::wstring class_name = L"record_window";

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override {
        if (uMsg == UiLib::WM_TIMER && on_timer) on_timer(wParam);
        if (uMsg != UiLib::WM_COPYDATA) return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        // Runs inside the message, so a runner attached here has answered before the sender
        // continues.
        if (on_copy_data) on_copy_data(lParam);
        if (auto record = read_process_work(reinterpret_cast<const UiLib::COPYDATASTRUCT*>(lParam))) {
            // Stores a copy, because the data behind WM_COPYDATA belongs to the sender and is
            // valid only while the message is handled.
            received.push_back(*record);
            senders.push_back(wParam);
        }
        return 0;
    }
};

// The calls the commands made, one line each.
struct recorder {
    std::vector<std::wstring> calls;
    // The lambdas capture `this`, so the recorder must stay in place and outlive every runner that
    // got its actions.
    process_work_actions actions() {
        process_work_actions a;
        a.cache_user = [this](uint32_t id, const std::wstring& name) {
            calls.push_back(L"cache " + std::to_wstring(id) + L" " + name);
        };
        a.open_chat = [this](const std::wstring& id) { calls.push_back(L"chat " + id); };
        a.voice_call = [this](const std::wstring& number) { calls.push_back(L"voice " + number); };
        a.show_search_buddy = [this](const std::wstring& id) { calls.push_back(L"buddy " + id); };
        a.video_call = [this](const std::wstring& id) { calls.push_back(L"video " + id); };
        // Adds the requested key after "#", which lets a test see which address was asked for. An
        // empty web_url_value plays an unconfigured page.
        a.web_url = [this](const wchar_t* key) {
            return web_url_value.empty() ? L"" : web_url_value + L"#" + key;
        };
        a.open_url = [this](const std::wstring& url, int64_t enterprise) {
            calls.push_back(L"url " + url + L" " + std::to_wstring(enterprise));
        };
        a.show_update = [this] { calls.push_back(L"update"); };
        a.leave = [this] { calls.push_back(L"leave"); };
        a.register_hotkeys = [this] { calls.push_back(L"hotkeys"); };
        a.share_link = [this](const std::wstring& title, const std::wstring& text,
                              const std::wstring& picture, const std::wstring& message_url,
                              const std::wstring& from) {
            calls.push_back(L"share " + title + L"|" + text + L"|" + picture + L"|" + message_url + L"|" +
                            from);
        };
        // The name has characters outside ASCII, so the answer test also covers the conversion to
        // the record's UTF-16 text and back.
        a.account_text = [] { return std::wstring(L"user_id=10001&user_name=李雷&face_img=/f/1.png"); };
        return a;
    }
    std::wstring web_url_value;
};

// Only points at the caller's record, which must live until the message is handled. A test can
// pass a size that differs from the record's real one.
UiLib::COPYDATASTRUCT carry(process_work_data& record, UiLib::DWORD size = sizeof(process_work_data)) {
    return UiLib::COPYDATASTRUCT{0, size, &record};
}

}  // namespace

TEST(ProcessWork, RecordLayoutAndTextLimits) {
    // The record crosses process boundaries as raw bytes, so the offsets are fixed: three 4-byte
    // fields, then 1024 UTF-16 units at 12. That makes 12 + 2048 = 2060 bytes in all.
    EXPECT_EQ(offsetof(process_work_data, command), 0u);
    EXPECT_EQ(offsetof(process_work_data, sender), 4u);
    EXPECT_EQ(offsetof(process_work_data, parameter), 8u);
    EXPECT_EQ(offsetof(process_work_data, text), 12u);
    const process_work_data record = make_process_work(11, 0x40000007u, L"show 李");
    unsigned char bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    // The fields in little-endian order: command 11, sender 0x40000007 as 7, 0, 0, 0x40, then
    // parameter -1 as four 0xFF bytes, which make_process_work sets by itself. The text follows
    // with two bytes per unit.
    const unsigned char head[] = {11, 0, 0, 0, 7, 0, 0, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 's', 0, 'h', 0};
    EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
    EXPECT_EQ(process_work_text(record), L"show 李");

    struct text_case {
        std::wstring text;
        std::size_t kept;
    };
    // One wchar_t here, but two units in the record. After 1022 letters it would fill units 1023
    // and 1024 and leave no room for the terminating zero, so the whole character is dropped and
    // not cut in half.
    const std::wstring pair = L"\U0001F600";  // two UTF-16 units
    for (const auto& [text, kept] :
         {text_case{std::wstring(1023, L'a'), 1023}, text_case{std::wstring(1500, L'a'), 1023},
          text_case{std::wstring(1022, L'a') + pair, 1022}}) {
        EXPECT_EQ(process_work_text(make_process_work(3, 0, text)), text.substr(0, kept)) << text.size();
    }
    // A record without a terminating zero reads all 1024 units, never past the record.
    process_work_data full;
    std::fill(std::begin(full.text), std::end(full.text), u'x');
    EXPECT_EQ(process_work_text(full), std::wstring(1024, L'x'));
}

TEST(ProcessWork, CommandWordsOfTheArgument) {
    struct word_case {
        std::wstring argument;
        int32_t command;  // 0: nothing queued
        std::wstring text;
    };
    // The text is lowercased as a whole, values included ("Ann" becomes "ann"), and each "ferlo:"
    // is removed, even the one inside "x=ferlo:1". The word before "?" must match completely:
    // "chat" alone counts, "chats" does not. The login and logout words queue nothing.
    const word_case cases[] = {
        {L"Ferlo:chat?user_id=1001&inner_id=5&user_name=Ann", 3,
         L"chat?user_id=1001&inner_id=5&user_name=ann"},
        {L"ferlo:call?phone_num=123", 4, L"call?phone_num=123"},
        {L"FERLO:add_buddy?user_id=7", 5, L"add_buddy?user_id=7"},
        {L"ferlo:videocall?ferlo_id=9", 7, L"videocall?ferlo_id=9"},
        {L"ferlo:openwin4video?entId=12", 8, L"openwin4video?entid=12"},
        {L"chat", 3, L"chat"},
        {L"ferlo:ferlo:call?x=ferlo:1", 4, L"call?x=1"},
        {L"Ferlo:logout?", 0, L""},
        {L"Ferlo:login?user=a", 0, L""},
        {L"ferlo:chats?user_id=1", 0, L""},
        {L"", 0, L""},
    };
    for (const auto& [argument, command, text] : cases) {
        const auto record = command_from_argument(argument);
        // Stops the test on a mismatch, so the reads below are reached only with a record.
        ASSERT_EQ(record.has_value(), command != 0) << argument;
        if (!record) continue;
        EXPECT_EQ(record->command, command) << argument;
        // No window sent this record, so there is no sender to answer.
        EXPECT_EQ(record->sender, 0u);
        EXPECT_EQ(record->parameter, -1);
        EXPECT_EQ(process_work_text(*record), text);
    }
}

// The test's main thread is the UI thread.
class ProcessWorkRunner : public ::testing::Test {
protected:
    void SetUp() override { UiLib::CPaintManagerUI::SetInstance(nullptr); }
};

TEST_F(ProcessWorkRunner, CommandLineRecordsWaitForTheLoginAndACallThreeSecondsMore) {
    record_window window;
    ASSERT_NE(window.Create(nullptr, L"w", 0, 0), nullptr);
    recorder seen;
    process_work_runner runner(window.GetHWND(), seen.actions());
    window.on_timer = [&](UiLib::WPARAM id) {
        if (id == process_work_runner::deferred_timer_id) runner.run_deferred();
    };
    runner.parse_command_param(L"ferlo:call?phone_num=123");
    runner.parse_command_param(L"Ferlo:chat?user_id=1001&inner_id=5&user_name=Ann");
    // Is queued like the others but has no inner_id, so it will call nothing when it runs. That is
    // why three pending records give a single chat below.
    runner.parse_command_param(L"ferlo:chat?user_id=1001");
    runner.parse_command_param(L"Ferlo:logout?");
    EXPECT_EQ(runner.pending_count(), 3u);
    EXPECT_TRUE(seen.calls.empty());
    // No timer before the login result.
    EXPECT_FALSE(UiLib::FireTimer(window.GetHWND(), process_work_runner::deferred_timer_id));

    runner.run_pending();
    // The call was queued first but is missing here: it is put off to the timer while the chat
    // runs at once. The name is "ann" because these records came through the argument parser.
    EXPECT_EQ(seen.calls, (std::vector<std::wstring>{L"cache 1001 ann", L"chat 1001"}));
    // The queue is already empty although the call has not been made yet; a deferred call is no
    // longer counted as pending.
    EXPECT_EQ(runner.pending_count(), 0u);
    // Fires the timer directly, so the test does not spend the three seconds. The false results
    // before and after show when the timer exists.
    ASSERT_TRUE(UiLib::FireTimer(window.GetHWND(), process_work_runner::deferred_timer_id));
    EXPECT_EQ(seen.calls.back(), L"voice 123");
    // Once: the timer is gone and a second login result runs nothing again.
    EXPECT_FALSE(UiLib::FireTimer(window.GetHWND(), process_work_runner::deferred_timer_id));
    runner.run_pending();
    EXPECT_EQ(seen.calls.size(), 3u);
    window.Close();
}

TEST_F(ProcessWorkRunner, EachCommandCallsItsPartWithTheValuesOfItsText) {
    record_window window;
    ASSERT_NE(window.Create(nullptr, L"w", 0, 0), nullptr);
    recorder seen;
    process_work_runner runner(window.GetHWND(), seen.actions());
    struct command_case {
        int32_t command;
        std::wstring text;
        std::vector<std::wstring> calls;
    };
    // These texts go straight into records, so "Ann" keeps its capital. A chat needs a user_id and
    // an inner_id other than 0, and a voice or video call needs a value. add_buddy goes ahead with
    // an empty id, and commands 2 and 13 call nothing.
    const command_case cases[] = {
        {3, L"chat?user_id=1001&inner_id=5&user_name=Ann", {L"cache 1001 Ann", L"chat 1001"}},
        {3, L"chat?user_id=1001&inner_id=0", {}},
        {3, L"chat?inner_id=5", {}},
        {4, L"call?phone_num=", {}},
        {4, L"call?phone_num=+86 10", {L"voice +86 10"}},
        {5, L"add_buddy?user_id=77", {L"buddy 77"}},
        {5, L"add_buddy", {L"buddy "}},
        {7, L"videocall?ferlo_id=ab", {L"video ab"}},
        {7, L"videocall", {}},
        {8, L"openwin4video?entId=12", {}},  // no page address configured
        {9, L"", {L"update"}},
        {10, L"", {L"leave"}},
        {11, L"show", {L"hotkeys"}},
        {2, L"anything", {}},
        {13, L"", {}},
    };
    for (const auto& [command, text, calls] : cases) {
        seen.calls.clear();
        const process_work_data record = make_process_work(command, 0, text);
        runner.do_process_work(&record);
        EXPECT_EQ(seen.calls, calls) << command << " " << std::string(text.begin(), text.end());
    }
    // A null record has to return without being read.
    runner.do_process_work(nullptr);

    seen.web_url_value = L"https://meet.example/";
    seen.calls.clear();
    // Two records but one expected call: without an entId no page is opened, even with an address
    // configured.
    for (const wchar_t* text : {L"openwin4video?entId=12", L"openwin4video"}) {
        const process_work_data record = make_process_work(8, 0, text);
        runner.do_process_work(&record);
    }
    EXPECT_EQ(seen.calls, (std::vector<std::wstring>{L"url https://meet.example/#qel_motuc_sphs_url 12"}));

    // The share runs later, from the UI loop, with the values after the "?".
    seen.calls.clear();
    // "text=x=y" must arrive as "x=y": a value is split from its name at the first "=" and keeps
    // any later one.
    const process_work_data share =
        make_process_work(12, 0, L"share?title=T&text=x=y&pic_url=p&message_url=m&from=f");
    runner.do_process_work(&share);
    EXPECT_TRUE(seen.calls.empty());
    // The recorder and the runner have to stay alive while the loop runs, since the share is still
    // outstanding after do_process_work returns.
    ASSERT_TRUE(uitest::pump_until([&] { return !seen.calls.empty(); }));
    EXPECT_EQ(seen.calls.front(), L"share T|x=y|p|m|f");
    window.Close();
}

TEST_F(ProcessWorkRunner, CopyDataOfAnotherSizeIsDroppedAndTheAccountIsAnsweredToTheSender) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    record_window main_window;
    record_window asker;
    ASSERT_NE(main_window.Create(nullptr, L"main", 0, 0), nullptr);
    ASSERT_NE(asker.Create(nullptr, L"asker", 0, 0), nullptr);
    ASSERT_TRUE(UiLib::PublishWindow(main_window.GetHWND()));
    ASSERT_TRUE(UiLib::PublishWindow(asker.GetHWND()));
    recorder seen;
    process_work_runner runner(main_window.GetHWND(), seen.actions());

    // Leaving is used as the probe because it needs no text, so a record accepted by mistake would
    // show up as a call.
    process_work_data leave = make_process_work(10, 0, L"");
    // The full record is 2060 bytes. 2059 and 2061 show that the size must match exactly and that
    // a larger block is refused as well.
    for (const UiLib::DWORD size :
         {UiLib::DWORD{0}, UiLib::DWORD{4}, UiLib::DWORD{2059}, UiLib::DWORD{2061}}) {
        UiLib::COPYDATASTRUCT data = carry(leave, size);
        runner.on_copy_data(reinterpret_cast<UiLib::LPARAM>(&data));
    }
    runner.on_copy_data(0);
    EXPECT_TRUE(seen.calls.empty());

    // The record's sender field has 32 bits, so the handle is narrowed to fit. It is the published
    // handle and not the HWND itself, as the answer has to find its window from another process
    // too.
    const auto asker_handle =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(UiLib::GetPublishedHandle(asker.GetHWND())));
    process_work_data request = make_process_work(6, asker_handle, L"");
    UiLib::COPYDATASTRUCT data = carry(request);
    runner.on_copy_data(reinterpret_cast<UiLib::LPARAM>(&data));
    // The loop was not pumped in between: the answer has arrived by the time on_copy_data returns.
    ASSERT_EQ(asker.received.size(), 1u);
    EXPECT_EQ(asker.received[0].command, 6);
    // The answer repeats command 6 and names the main window as its sender, so the asker can tell
    // who replied.
    EXPECT_EQ(
        asker.received[0].sender,
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(UiLib::GetPublishedHandle(main_window.GetHWND()))));
    EXPECT_EQ(asker.received[0].parameter, -1);
    EXPECT_EQ(process_work_text(asker.received[0]), L"user_id=10001&user_name=李雷&face_img=/f/1.png");

    // The same record with its true size runs, so the refusals above came from the size alone.
    UiLib::COPYDATASTRUCT exact = carry(leave);
    runner.on_copy_data(reinterpret_cast<UiLib::LPARAM>(&exact));
    EXPECT_EQ(seen.calls, (std::vector<std::wstring>{L"leave"}));
    asker.Close();
    main_window.Close();
}

TEST_F(ProcessWorkRunner, MainWindowIteratorKeepsTheWindowsOfOneProcessUpToItsCapacity) {
    record_window first;
    record_window second;
    ASSERT_NE(first.Create(nullptr, L"1", 0, 0), nullptr);
    ASSERT_NE(second.Create(nullptr, L"2", 0, 0), nullptr);
    // The process may own other windows as well, so the test only looks for its two and does not
    // compare the whole list.
    CMainWindowIterator all(static_cast<uint32_t>(::getpid()), 1024);
    std::vector<UiLib::HWND> seen;
    for (UiLib::HWND window = all.First(); window; window = all.Next()) seen.push_back(window);
    EXPECT_NE(std::find(seen.begin(), seen.end(), first.GetHWND()), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), second.GetHWND()), seen.end());

    // With room for one, First gives a window and Next ends the walk, although at least two
    // windows exist.
    CMainWindowIterator one(static_cast<uint32_t>(::getpid()), 1);
    EXPECT_NE(one.First(), nullptr);
    EXPECT_EQ(one.Next(), nullptr);
    EXPECT_EQ(one.GetCount(), 1u);

    // A process id other than this one's, so none of the windows open here may be returned.
    CMainWindowIterator other(static_cast<uint32_t>(::getpid()) + 1000000, 8);
    EXPECT_EQ(other.First(), nullptr);
    first.Close();
    second.Close();
}

// Without an X server (these tests run offscreen) every key is refused: state 2 for a key, 0 for
// none, in the table's order.
TEST_F(ProcessWorkRunner, HotkeyStatesAreStoredAndBroadcastPerCommand) {
    record_window window;
    ASSERT_NE(window.Create(nullptr, L"w", 0, 0), nullptr);
    std::vector<std::pair<uint32_t, int32_t>> stored;
    std::vector<std::pair<uint32_t, int32_t>> broadcast;
    main_hotkeys::table table;
    table.get = [](uint32_t command, int32_t& modifiers, int32_t& key) {
        // Command 3 has key 0, and command 1 reports no hotkey although it fills in a key. Both
        // must give state 0, so the return value counts as well as the key. Commands 7 and 2 get
        // 'H' and 'C', which are refused with state 2.
        modifiers = 3;
        key = command == 3 ? 0 : static_cast<int32_t>('A' + command);
        return command != 1;
    };
    table.set_state = [&](uint32_t command, int32_t state) { stored.emplace_back(command, state); };
    table.broadcast = [&](uint32_t command, int32_t state) { broadcast.emplace_back(command, state); };
    main_hotkeys keys(window.GetHWND(), table);

    // Item 0 goes through the whole table in the order 7, 2, 3, 1, and each state is both stored
    // and broadcast.
    keys.register_hotkeys(0);
    const std::vector<std::pair<uint32_t, int32_t>> all = {{7, 2}, {2, 2}, {3, 0}, {1, 0}};
    EXPECT_EQ(stored, all);
    EXPECT_EQ(broadcast, all);

    struct item_case {
        int32_t item;
        std::vector<std::pair<uint32_t, int32_t>> states;
    };
    // Item 15 also registers everything, 17 to 20 register one command each, and other items such
    // as 16 and 44 leave the hotkeys alone.
    for (const auto& [item, states] :
         {item_case{15, all}, item_case{17, {{1, 0}}}, item_case{18, {{7, 2}}}, item_case{19, {{2, 2}}},
          item_case{20, {{3, 0}}}, item_case{16, {}}, item_case{44, {}}}) {
        stored.clear();
        keys.register_hotkeys(item);
        EXPECT_EQ(stored, states) << item;
    }
    window.Close();
}

// Two copies of one program and one of another: the notice reaches the first two only.
TEST_F(ProcessWorkRunner, OtherCopiesOfTheSameProgramGetCommand11WhenOneLeaves) {
    // Set up before the peers start, so that they run with the same runtime folder as this
    // process.
    TempFolder runtime("XDG_RUNTIME_DIR");
    TempFolder programs;
    const auto same = programs.path() / "same";
    const auto other = programs.path() / "other";
    std::filesystem::create_directories(same);
    std::filesystem::create_directories(other);
    // Both files have the same name and content, so only the full path tells the two programs
    // apart.
    std::filesystem::copy_file(WINDOW_PEER, same / "Mirvo");
    std::filesystem::copy_file(WINDOW_PEER, other / "Mirvo");
    const pid_t first = start_peer(same / "Mirvo", "listen", L"ferlo_main");
    const pid_t second = start_peer(same / "Mirvo", "listen", L"ferlo_main");
    const pid_t foreign = start_peer(other / "Mirvo", "listen", L"ferlo_main");
    // Waits until all three windows can be found; a peer that is not visible yet when the notice
    // goes out would miss it and never exit.
    ASSERT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"ferlo_main").size() == 3; }, 30000));

    record_window self;
    // Gives the test's window the class the peers use and publishes it too, so it is a real
    // candidate that the notice has to leave out.
    self.class_name = L"ferlo_main";
    ASSERT_NE(self.Create(nullptr, L"self", 0, 0), nullptr);
    ASSERT_TRUE(UiLib::PublishWindow(self.GetHWND()));
    // The path of the shared program is passed in, since the test's own executable is a different
    // one.
    notify_other_instances(self.GetHWND(), (same / "Mirvo").wstring());
    // A listening peer ends with the number of the command it received, so 11 proves both that the
    // notice arrived and which one it was.
    EXPECT_EQ(exit_status_while_pumping(first), 11);
    EXPECT_EQ(exit_status_while_pumping(second), 11);
    // With WNOHANG, 0 means that the child is still running. It is checked after both told peers
    // have ended, so the notice had gone out by then.
    EXPECT_EQ(::waitpid(foreign, nullptr, WNOHANG), 0) << "another program's copy was told";
    ::kill(foreign, SIGKILL);
    ::waitpid(foreign, nullptr, 0);
    // Its own window is never told.
    EXPECT_TRUE(self.received.empty());
    self.Close();
}

// Another process asks the account with command 6 and receives the answer while it waits.
TEST_F(ProcessWorkRunner, AnotherProcessAsksTheAccountAndReceivesTheAnswer) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    record_window main_window;
    main_window.class_name = L"ferlo_main";
    ASSERT_NE(main_window.Create(nullptr, L"main", 0, 0), nullptr);
    ASSERT_TRUE(UiLib::PublishWindow(main_window.GetHWND()));
    recorder seen;
    process_work_runner runner(main_window.GetHWND(), seen.actions());
    // Lets the runner answer from within the window's own message handling, as the peer is waiting
    // for the reply.
    main_window.on_copy_data = [&](UiLib::LPARAM lParam) { runner.on_copy_data(lParam); };

    const pid_t asker = start_peer(WINDOW_PEER, "ask", L"ferlo_main");
    // The loop has to run while waiting: in a plain blocking waitpid this window would never
    // handle the question, and the peer would get no answer.
    EXPECT_EQ(exit_status_while_pumping(asker), 0) << "3: no answer";
    main_window.Close();
}
