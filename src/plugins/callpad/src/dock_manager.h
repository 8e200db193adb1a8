#pragma once

#include <map>
#include <string>
#include <vector>

#include "uilib/event_center.h"
#include "uilib/types.h"

namespace qel::callpad {

class callpad_plugin;
class dlg_dock;

// One dock window per normalised number at the right edge of the screen, in rows below a third
// of its height; shown or hidden all together on 23951. UI thread only.
class dock_manager {
public:
    explicit dock_manager(callpad_plugin& plugin);
    ~dock_manager();
    dock_manager(const dock_manager&) = delete;
    dock_manager& operator=(const dock_manager&) = delete;

    // The number's dock, made hidden at its place when there is none.
    dlg_dock* get_dock(const std::wstring& number);
    dlg_dock* find_dock(const std::wstring& number);
    void close_dock_dlg(const std::wstring& number);
    size_t dock_count() const { return docks_.size(); }

private:
    struct entry {
        dlg_dock* dock;
        UiLib::HWND window;
    };
    void on_show_docks(UiLib::EventArgs& args);
    // Forgets docks whose window went another way (the toolkit's end, for instance).
    void drop_gone();

    callpad_plugin& plugin_;
    std::map<std::wstring, entry> docks_;
    // Docks asked to close whose window has not gone yet: they go with the manager at the latest.
    std::vector<entry> closing_;
    UiLib::EventHandler show_handler_;
};

}  // namespace qel::callpad
