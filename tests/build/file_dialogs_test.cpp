// Every file dialog of the client goes through the toolkit's one entry.
#include "file_dialogs.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

// Runs on the real checkout; the case below shows on a made-up tree what the scan reports.
TEST(FileDialogs, TheProductOpensFileDialogsOnlyThroughTheToolkitsEntry) {
    for (const std::string& use : file_dialogs::uses_outside_the_helper(test_folders::source()))
        ADD_FAILURE() << use << ": file dialogs run through UiLib::RunFileDialog (uilib/file_dialog.h)";
}

TEST(FileDialogs, FindsEachUseInCodeButNotInCommentsStringsTestsOrTheHelper) {
    TempFolder tree;
    const auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((tree.path() / path).parent_path());
        std::ofstream(tree.path() / path) << text;
    };
    // Both helper files use the name in code, yet neither may appear in the result.
    write("src/platform/uilib/src/file_dialog.cpp", "#include <QFileDialog>\nQFileDialog dialog;\n");
    write("src/platform/uilib/include/uilib/file_dialog.h", "class QFileDialog;\n");
    write("src/plugins/a/src/save.cpp",
          "#include <QFileDialog>\n"
          "// QFileDialog in a comment\n"
          "void f() {\n"
          "    log(\"QFileDialog in a string\");\n"
          "    QString p = QFileDialog::getSaveFileName(nullptr);\n"
          "    MyQFileDialogs other;\n"
          "}\n");
    // A namespace in front does not hide the name, since a colon ends a word.
    write("src/platform/cef/src/pick.cpp", "void g() { QtWidgets::QFileDialog d; }\n");
    write("tests/a/answer.cpp", "#include <QFileDialog>\nvoid t(QFileDialog& d) { d.accept(); }\n");
    // Compared without sorting here: the scan goes through the files in path order, so platform
    // comes before plugins.
    EXPECT_EQ(file_dialogs::uses_outside_the_helper(tree.path()),
              (std::vector<std::string>{"src/platform/cef/src/pick.cpp:1", "src/plugins/a/src/save.cpp:1",
                                        "src/plugins/a/src/save.cpp:5"}));
}

}  // namespace
