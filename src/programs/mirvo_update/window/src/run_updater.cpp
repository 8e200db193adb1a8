// The updater program's start: the toolkit over the install tree it updates, then the window.
#include "framework/text.h"
#include "mirvo_update/dlg_main.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/process_windows.h"

namespace mirvo_update {

int run_updater(int argc, char** argv) {
    if (argc < 3) return 0;
    std::wstring install_folder = qel::kx::utility::utf8_to_wide(argv[1]);
    for (wchar_t& c : install_folder) {
        if (c == L'\\') c = L'/';
    }
    if (!install_folder.ends_with(L'/')) install_folder += L'/';
    const std::wstring product = qel::kx::utility::utf8_to_wide(argv[2]);

    UiLib::CPaintManagerUI::SetInstance(nullptr);
    // The skins are files of the tree being updated: this program runs from a copy elsewhere.
    UiLib::CPaintManagerUI::SetResourcePath((install_folder + L"../data/skins/").c_str());
    UiLib::CLanguageUI::SetInstalledLanguage(install_folder.c_str());

    dlg_main window(install_folder, product);
    const std::wstring title = window.caption();
    if (window.Create(nullptr, title.c_str(), UiLib::WS_POPUP | UiLib::WS_VISIBLE, UiLib::WS_EX_TOPMOST) ==
        nullptr)
        return 0;
    window.CenterWindow();
    window.ShowWindow(true, true);
    UiLib::CPaintManagerUI::MessageLoop();
    UiLib::FinishIncomingMessages(std::chrono::seconds(2));
    return 0;
}

}  // namespace mirvo_update
