/*
 * Keeps a folder picker's status text in step with its selection: `initialized` selects
 * `start_folder` and shows it, then each `selection_changed` shows the path now selected.
 */
#include "talkpane/folder_picker.h"

namespace qel::talkpane {

void browse_folder_callback(folder_picker& picker, folder_picker_event event, const std::wstring& selected,
                            const std::wstring& start_folder) {
    switch (event) {
        case folder_picker_event::initialized:
            picker.select_folder(start_folder);
            picker.set_status_text(start_folder);
            break;
        case folder_picker_event::selection_changed:
            picker.set_status_text(selected);
            break;
    }
}

}  // namespace qel::talkpane
