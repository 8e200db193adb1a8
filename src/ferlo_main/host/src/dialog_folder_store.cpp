// The folder the toolkit's file dialogs start in, kept for the signed-in user in the personal
// group of the user's settings (recstore's iuser_config, key "file_dialog_folder") from the main
// window's start to its end.
#include "ferlo_host/dialog_folder_store.h"

#include <uilib/file_dialog.h>

#include "ferlo_host/dll_manager.h"
#include "ferlo_host/main_object.h"
#include "interface/data_interface.h"
#include "interface/istr.h"
#include "interface/module_ids.h"

namespace ferlo {

namespace {

constexpr const wchar_t* kFolderKey = L"file_dialog_folder";

// Runs `use` on a new settings object of the user database; nothing without the data store.
template <class Use>
void with_user_settings(Use&& use) {
    void* found = nullptr;
    if (!host().query_interface_ex(&found, qel::kx::module_ids::recstore, qel::kx::recstore_names::iuser_config) ||
        !found)
        return;
    auto* settings = static_cast<qel::data::iuser_config*>(found);
    use(*settings);
    settings->release();
}

}  // namespace

void keep_dialog_folder_for_user() {
    UiLib::FileDialogFolderStore store;
    store.read = [] {
        std::wstring folder;
        with_user_settings([&](qel::data::iuser_config& settings) {
            qel::kx::istr* value = nullptr;
            settings.get_by_key(kFolderKey, &value, L"");
            if (value && value->c_str()) folder = value->c_str();
            if (value) value->release();
        });
        return folder;
    };
    store.write = [](const std::wstring& folder) {
        with_user_settings([&](qel::data::iuser_config& settings) { settings.replace(kFolderKey, folder.c_str()); });
    };
    UiLib::SetFileDialogFolderStore(std::move(store));
}

void forget_dialog_folder_store() {
    UiLib::SetFileDialogFolderStore({});
}

}  // namespace ferlo
