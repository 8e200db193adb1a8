// The file dialogs' last folder after a real sign-in: kept in the signed-in user's settings in the
// user database, given up with the main window, and where the next window of that user starts.
// One sign-in per process.
#include <QString>
#include <filesystem>
#include <string>

#include "ferlo_host/dialog_folder_store.h"
#include "ferlo_host/main_object.h"
#include "interface/data_interface.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "main_sign_in_tree.h"
#include "temp_folder.h"
#include "uilib/file_dialog.h"
#include "uitest/file_dialog_answer.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

class DialogFolderSignIn : public MainSignInTree {
protected:
    void SetUp() override {
        MainSignInTree::SetUp();
        use_panels({"popkit"});
    }
    // The folder the user database holds under "file_dialog_folder".
    std::wstring stored_folder() {
        void* found = nullptr;
        if (!manager->main().query_interface_ex(&found, qel::kx::module_ids::recstore,
                                                qel::kx::recstore_names::iuser_config) ||
            !found)
            return {};
        auto* settings = static_cast<qel::data::iuser_config*>(found);
        qel::kx::istr* value = nullptr;
        settings->get_by_key(L"file_dialog_folder", &value, L"");
        std::wstring folder = value && value->c_str() ? value->c_str() : L"";
        if (value) value->release();
        settings->release();
        return folder;
    }
};

}  // namespace

TEST_F(DialogFolderSignIn, TheLastFolderChosenIsKeptInTheSignedInUsersSettings) {
    TempFolder chosen;
    const std::wstring folder =
        QString::fromStdString(std::filesystem::canonical(chosen.path()).string()).toStdWString();
    host_main_window* main_window = sign_in();
    ASSERT_NE(main_window, nullptr);
    EXPECT_NE(UiLib::FileDialogStartFolder(UiLib::FileDialogContent::Files), folder);

    UiLib::FileDialogRequest request;
    request.mode = UiLib::FileDialogMode::ChooseFolder;
    {
        uitest::file_dialog_answer answer(chosen.path(), {});
        EXPECT_EQ(UiLib::RunFileDialog(request), std::vector<std::wstring>{folder});
    }
    // The data store queues its writes.
    ASSERT_TRUE(uitest::pump_until([&] { return stored_folder() == folder; }, 10000));

    close_main(main_window);
    EXPECT_NE(UiLib::FileDialogStartFolder(UiLib::FileDialogContent::Files), folder)
        << "no user's folder once their window is gone";
    // The next window of the user (what the main window does as it starts) starts there.
    keep_dialog_folder_for_user();
    EXPECT_EQ(UiLib::FileDialogStartFolder(UiLib::FileDialogContent::Files), folder);
    forget_dialog_folder_store();
}
