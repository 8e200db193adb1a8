#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "qelcef/export.h"

class QWidget;

// Downloads of pages: what the layer reports of each (page_events::download_*), the handle that
// cancels, pauses and resumes one, and the save dialog it asks before a download starts.
namespace qelcef {

enum class download_state { in_progress, complete, cancelled, interrupted };

struct download_info {
    uint32_t id = 0;  // the engine's id, unique within one run
    std::wstring url;
    std::wstring suggested_name;
    std::wstring full_path;    // where the file is written; empty before the save dialog
    int64_t total_bytes = -1;  // -1 while unknown (always when announced)
    int64_t received_bytes = 0;
    int percent = -1;  // -1 while the total is unknown
    download_state state = download_state::in_progress;
    bool paused = false;
};

// One download's controls; they do nothing once the download ended or went. UI thread only.
class QELCEF_API download_control {
public:
    virtual ~download_control();
    virtual void cancel() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
};

// The save dialog: the path chosen for a download (suggested: the engine's folder and the
// suggested name), empty when the user cancelled. The default is the desktop's file dialog over
// `parent`; tests set their own, and an empty function restores the default.
using save_dialog = std::function<std::wstring(QWidget* parent, const std::wstring& suggested_path)>;
QELCEF_API void set_save_dialog(save_dialog dialog);

}  // namespace qelcef
