/*
 * Tests the ordered device list on its own, then the file that keeps the saved names. In a refresh
 * round each entry is marked absent and the reported names are added again: a known name becomes
 * present in its old place, a new one goes to the head, and the first present entry is the one in
 * use. take_change then reports at most one change per call. The file tests write two lists, read
 * them into fresh ones and compare names and raw text.
 */
#include "sound_card_list.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "temp_folder.h"
#include "winport/utf8.h"

using qel::sound::sound_card_list;
using names = std::vector<std::wstring>;

namespace {

// One enumeration round as a refresh runs it: new devices go to the head.
void refresh_round(sound_card_list& list, const names& reported) {
    // Marking comes first: a name that is not reported again stays absent, which is how an
    // unplugged device shows, while its entry keeps its place.
    list.mark_all_absent();
    for (const auto& name : reported) list.add_enumerated(name, false);
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(SoundCardList, PlugAndUnplugOverRefreshRoundsTakesOneChangeAtATime) {
    sound_card_list list(qel::sound::kind_speaker);
    list.set_saved_name(L"A");  // a saved choice: a new default alone is no change
    for (const auto& name : names{L"A", L"B"}) list.add_enumerated(name, true);
    EXPECT_EQ(list.present_names(), (names{L"A", L"B"}));
    EXPECT_FALSE(list.take_change());

    // C plugged in: at the head, so in use from the next taken change; its arrival alone is none.
    refresh_round(list, {L"A", L"B", L"C"});
    EXPECT_EQ(list.present_names(), (names{L"C", L"A", L"B"}));
    EXPECT_EQ(list.in_use_name(), L"C");
    EXPECT_FALSE(list.take_change());

    // C and A unplugged in one round: two rounds report them one by one; they stay listed.
    refresh_round(list, {L"B"});
    // C and A are both absent, so B is in use at once, but each take_change answers for one loss:
    // the two need two rounds, and the third is quiet.
    EXPECT_EQ(list.in_use_name(), L"B");
    EXPECT_TRUE(list.take_change());
    refresh_round(list, {L"B"});
    EXPECT_TRUE(list.take_change());
    refresh_round(list, {L"B"});
    EXPECT_FALSE(list.take_change());
    EXPECT_EQ(list.present_names(), (names{L"B"}));

    // Plugged back: the entry keeps its place and its return is a change again.
    refresh_round(list, {L"B", L"A"});
    // A was reported after B, yet stands first, where its absent entry was kept.
    EXPECT_EQ(list.present_names(), (names{L"A", L"B"}));
    EXPECT_TRUE(list.take_change());
    EXPECT_FALSE(list.take_change());
}

TEST(SoundCardList, WithNothingSavedANewSystemDefaultIsAChange) {
    sound_card_list list(qel::sound::kind_microphone);
    refresh_round(list, {L"A", L"B"});
    EXPECT_TRUE(list.take_change());  // first round: the default "changed" from nothing
    refresh_round(list, {L"A", L"B"});
    EXPECT_FALSE(list.take_change());
    // The same two devices as before: only the order of the report differs, and its first name
    // counts as the system default, here B instead of A.
    refresh_round(list, {L"B", L"A"});
    EXPECT_TRUE(list.take_change());
}

TEST(SoundCardList, RemoveAndMoveResults) {
    struct move_case {
        const char* what;
        std::wstring name;
        bool up;
        int answer;
        names order;
    };
    // List [A, x(absent), B, C]; A in use.
    const move_case cases[] = {
        {"up at the head", L"A", true, sound_card_list::move_refused, {L"A", L"x", L"B", L"C"}},
        {"up behind an absent one", L"B", true, 2, {L"A", L"B", L"x", L"C"}},
        {"up of the last", L"C", true, 3, {L"A", L"x", L"C", L"B"}},
        {"up of an unknown name", L"Z", true, sound_card_list::move_refused, {L"A", L"x", L"B", L"C"}},
        {"up of an absent one", L"x", true, sound_card_list::move_refused, {L"A", L"x", L"B", L"C"}},
        {"down of the one in use",
         L"A",
         false,
         sound_card_list::move_changed_in_use,
         {L"x", L"A", L"B", L"C"}},
        {"down in the middle", L"B", false, 0, {L"A", L"x", L"C", L"B"}},
        {"down of the last", L"C", false, sound_card_list::move_refused, {L"A", L"x", L"B", L"C"}},
        {"down of an unknown name", L"Z", false, sound_card_list::move_refused, {L"A", L"x", L"B", L"C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sound_card_list list(qel::sound::kind_speaker);
        // The four names are first added in order, then a round without x leaves it absent, so
        // each case starts from the same list.
        for (const auto& name : names{L"A", L"x", L"B", L"C"}) list.add_enumerated(name, true);
        refresh_round(list, {L"A", L"B", L"C"});
        // A move goes one place and counts absent entries: B going up swaps with x, not with A. A
        // plain move up answers 2 for B and 3 for C, their places counted from 0 before the move;
        // a plain move down answers 0, and moving the entry in use down has its own answer.
        EXPECT_EQ(c.up ? list.move_up(c.name) : list.move_down(c.name), c.answer);
        // x still has its entry, so this makes it present where it is; false sends only a new name
        // to the head.
        list.add_enumerated(L"x", false);  // make x present to read the whole order back
        EXPECT_EQ(list.present_names(), c.order);
    }

    sound_card_list list(qel::sound::kind_speaker);
    for (const auto& name : names{L"A", L"B"}) list.add_enumerated(name, true);
    EXPECT_TRUE(list.move_up(L"B") == sound_card_list::move_changed_in_use);
    EXPECT_EQ(list.in_use_name(), L"B");
    // B becomes absent, and only an absent entry can be removed; the second attempt finds none.
    refresh_round(list, {L"A"});
    EXPECT_FALSE(list.remove_absent(L"A"));  // present
    EXPECT_FALSE(list.remove_absent(L"Z"));
    EXPECT_TRUE(list.remove_absent(L"B"));
    EXPECT_FALSE(list.remove_absent(L"B"));
    EXPECT_TRUE(list.select(L"Z") == false);
    // The unknown name is saved although the selection answered false.
    EXPECT_EQ(list.saved_name(), L"Z");
}

TEST(SoundCardSelectionFile, ChineseNamesRoundTripInTheDocumentedShape) {
    TempFolder folder;
    const std::wstring path = winport::detail::from_utf8((folder.path() / "sound_card_sel.xml").string());
    const std::wstring mic_name = L"\u9ea6\u514b\u98ce (USB \u97f3\u9891)";
    const std::wstring speaker_name = L"\u626c\u58f0\u5668";
    sound_card_list mic(qel::sound::kind_microphone), speaker(qel::sound::kind_speaker);
    mic.set_saved_name(mic_name);
    speaker.set_saved_name(speaker_name);
    ASSERT_TRUE(qel::sound::write_selection_file(path, mic, speaker));

    const std::string text = read_text(folder.path() / "sound_card_sel.xml");
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos);
    std::string compact;
    // White space is left out of the comparison, so the file may be indented or not.
    for (char c : text)
        if (c != '\n' && c != ' ' && c != '\t' && c != '\r') compact += c;
    std::wstring expected_wide = L"<soundcard><mic><dev>" + mic_name + L"</dev></mic><speak><dev>" +
                                 speaker_name + L"</dev></speak></soundcard>";
    std::string expected;
    // The microphone's name contains a space, which the compacted text has lost, so it is dropped
    // here too; the read below checks that the name itself keeps it.
    for (char c : winport::detail::to_utf8(expected_wide))
        if (c != ' ') expected += c;
    EXPECT_EQ(compact, expected);

    sound_card_list mic_back(qel::sound::kind_microphone), speaker_back(qel::sound::kind_speaker);
    ASSERT_TRUE(qel::sound::read_selection_file(path, mic_back, speaker_back));
    EXPECT_EQ(mic_back.saved_name(), mic_name);
    EXPECT_EQ(speaker_back.saved_name(), speaker_name);

    // Speaker only: the microphone's part is left out, and reads back empty.
    mic.set_saved_name(L"");
    ASSERT_TRUE(qel::sound::write_selection_file(path, mic, speaker));
    sound_card_list mic_again(qel::sound::kind_microphone), speaker_again(qel::sound::kind_speaker);
    ASSERT_TRUE(qel::sound::read_selection_file(path, mic_again, speaker_again));
    EXPECT_EQ(mic_again.saved_name(), L"");
    EXPECT_EQ(speaker_again.saved_name(), speaker_name);
}

TEST(SoundCardSelectionFile, AFailedWriteKeepsTheOldChoiceAndBadFilesReadNothing) {
    TempFolder folder;
    const auto file = folder.path() / "sound_card_sel.xml";
    const std::wstring path = winport::detail::from_utf8(file.string());
    sound_card_list mic(qel::sound::kind_microphone), speaker(qel::sound::kind_speaker);
    mic.set_saved_name(L"old mic");
    ASSERT_TRUE(qel::sound::write_selection_file(path, mic, speaker));
    const std::string old_text = read_text(file);

    if (geteuid() != 0) {  // root writes into read-only folders
        // An existing file can still be rewritten in a folder without write permission, but none
        // can be created there, so the expected failure rests on the write needing a new file in
        // the folder.
        ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
        mic.set_saved_name(L"new mic");
        EXPECT_FALSE(qel::sound::write_selection_file(path, mic, speaker));
        // The removal of the file at the end of this test needs the folder writable again.
        chmod(folder.path().c_str(), 0755);
        EXPECT_EQ(read_text(file), old_text);
    }

    // A "mic" without "dev" reads true and keeps the name; broken or missing files read false.
    std::ofstream(file, std::ios::trunc) << "<soundcard><mic/></soundcard>";
    sound_card_list kept(qel::sound::kind_microphone), none(qel::sound::kind_speaker);
    kept.set_saved_name(L"kept");
    EXPECT_TRUE(qel::sound::read_selection_file(path, kept, none));
    EXPECT_EQ(kept.saved_name(), L"kept");
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the read.
    std::ofstream(file, std::ios::trunc) << "<soundcard><mic><dev>x";
    EXPECT_FALSE(qel::sound::read_selection_file(path, kept, none));
    EXPECT_EQ(kept.saved_name(), L"kept");
    EXPECT_FALSE(qel::sound::read_selection_file(path + L".missing", kept, none));

    // Nothing saved at all: the old file goes.
    sound_card_list empty_mic(qel::sound::kind_microphone), empty_speaker(qel::sound::kind_speaker);
    EXPECT_TRUE(qel::sound::write_selection_file(path, empty_mic, empty_speaker));
    EXPECT_FALSE(std::filesystem::exists(file));
}
