/*
 * Drives the folder dialog's callback with a recording picker in place of a real dialog, and
 * compares the calls it makes, in order, for each event.
 */
#include "talkpane/folder_picker.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace qel::talkpane;

// Records what the callback asks of the dialog, in order.
class recording_picker : public folder_picker {
public:
    void select_folder(const std::wstring& path) override { calls.push_back(L"select " + path); }
    void set_status_text(const std::wstring& text) override { calls.push_back(L"status " + text); }

    std::vector<std::wstring> calls;
};

TEST(FolderPicker, StartsAtTheGivenFolderAndFollowsTheSelection) {
    const struct {
        const char* what;
        folder_picker_event event;
        std::vector<std::wstring> calls;
    } cases[] = {
        {"initialised", folder_picker_event::initialized, {L"select /home/u/桌面", L"status /home/u/桌面"}},
        {"selection changed", folder_picker_event::selection_changed, {L"status /home/u/下载"}},
    };
    for (const auto& c : cases) {
        // A new picker for each row keeps the calls of one event out of the next.
        recording_picker picker;
        // The third argument is the folder now selected, the fourth the one to start at; the rows
        // show which of them each event uses.
        browse_folder_callback(picker, c.event, L"/home/u/下载", L"/home/u/桌面");
        EXPECT_EQ(picker.calls, c.calls) << c.what;
    }
}

}  // namespace
