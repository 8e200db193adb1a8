#pragma once

#include <string>

// The callback the file-transfer items hand to the folder-picker dialog they open.
namespace qel::talkpane {

// What a folder-picker dialog lets its callback do.
class folder_picker {
public:
    virtual ~folder_picker() = default;
    virtual void select_folder(const std::wstring& path) = 0;
    virtual void set_status_text(const std::wstring& text) = 0;
};

enum class folder_picker_event { initialized, selection_changed };

// On initialisation selects `start_folder` (the callback's data) and shows it as the status
// text; when the selection changes, shows the selected folder's path. Other events do nothing.
void browse_folder_callback(folder_picker& picker, folder_picker_event event, const std::wstring& selected,
                            const std::wstring& start_folder);

}  // namespace qel::talkpane
