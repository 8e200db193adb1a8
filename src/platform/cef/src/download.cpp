#include "qelcef/download.h"

#include <mutex>
#include <utility>

#include "engine_state.h"

// What users of the layer set about downloads before any engine runs; the engine library's
// download handling reads it.
namespace qelcef {

namespace {

std::mutex g_dialog_mutex;
save_dialog g_save_dialog;

}  // namespace

download_control::~download_control() = default;

void set_save_dialog(save_dialog dialog) {
    std::lock_guard lock(g_dialog_mutex);
    g_save_dialog = std::move(dialog);
}

save_dialog detail::current_save_dialog() {
    std::lock_guard lock(g_dialog_mutex);
    return g_save_dialog;
}

}  // namespace qelcef
