#pragma once

class QWidget;

namespace qel::talkpane {

// Files dragged onto the chat window: a drag of local files raises EVT_DRAG_OVER (39, the point
// in wparam and lparam) while it moves and EVT_DRAG_LEAVE (40) when it leaves; the drop raises
// EVT_DROP_FILES (38, the point, and the list of paths as std::list<std::wstring> in the first
// shared payload) on the plug-in's event centre. Drags without local files (text) are refused.
// While a file dialog of the plug-in is open drops are refused.
void install_drop_target(QWidget* widget);

// The plug-in's file dialogs mark the time they are open.
void set_file_dialog_open(bool open);

}  // namespace qel::talkpane
