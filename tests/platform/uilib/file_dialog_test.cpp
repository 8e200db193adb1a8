/*
 * Checks which name a file is offered under, which folder a file dialog starts in, and what the
 * dialog shows and returns. The fixture lays out a scratch configuration folder whose
 * user-dirs.dirs names the pictures and documents folders, so results don't depend on the
 * machine's own. RunFileDialog blocks until the dialog ends, so a test first sets up a
 * file_dialog_answer, which answers the dialog and records what it showed. The remembered folder
 * outlives a single dialog call and is therefore reset around each test.
 */
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <uilib/file_dialog.h>
#include <uilib/language.h>
#include <uitest/file_dialog_answer.h>
#include <uitest/ui_driver.h>

#include "skin_window.h"
#include "temp_folder.h"

using namespace UiLib;
namespace fs = std::filesystem;

namespace {

// Qt reads the standard folders from user-dirs.dirs in the XDG configuration folder, so config_
// has to stand in for that folder. "last", "asked" and "chosen" are no standard folders; a result
// that names one can only come from the store, the request or the answer.
class FileDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (const char* folder : {"pictures", "documents", "last", "asked", "chosen"})
            fs::create_directories(config_.path() / folder);
        // The stream is a temporary: it's flushed and closed at the end of the statement, before
        // anything reads the file.
        std::ofstream(config_.path() / "user-dirs.dirs")
            << "XDG_PICTURES_DIR=\"" << at("pictures").string() << "\"\n"
            << "XDG_DOCUMENTS_DIR=\"" << at("documents").string() << "\"\n";
        SetFileDialogFolderStore({});
    }
    // Matters most when ASSERT_TRUE leaves a test early: the store's functions refer to locals of
    // the test body and must not be called once it has ended.
    void TearDown() override { SetFileDialogFolderStore({}); }
    // Only the parent is made canonical, so links in the temporary path can't spoil a comparison,
    // and the call still works for a folder the test has removed.
    fs::path at(const char* folder) const { return fs::canonical(config_.path()) / folder; }
    static std::wstring wide(const fs::path& path) { return QString::fromStdString(path.string()).toStdWString(); }

    TempFolder config_{"XDG_CONFIG_HOME"};
};

TEST_F(FileDialogTest, ASavedNameReadsAsTheFileWasShownAndAHashNameAsTheMoment) {
    const QDateTime now(QDate(2027, 1, 2), QTime(3, 4, 5));
    const std::wstring hash = L"9e107d9d372bb6826bd81d3542a419d6";
    // A shown name goes before the one in the path, and either is tested the same way. A stem of
    // 32 hex digits, in upper or lower case, gives way to the moment and keeps its suffix as
    // written: ".PNG" stays ".PNG". One digit fewer or an added "x" makes it an ordinary name.
    // With both empty there is no suffix to keep.
    const struct {
        std::wstring path, shown, expected;
    } cases[] = {
        {L"/pictures/photo.jpg", L"", L"photo.jpg"},
        {L"/pictures/" + hash + L".png", L"", L"image_20270102_030405.png"},
        {L"/pictures/9E107D9D372BB6826BD81D3542A419D6.PNG", L"", L"image_20270102_030405.PNG"},
        {L"/pictures/" + hash, L"", L"image_20270102_030405"},
        {L"/pictures/" + hash.substr(1) + L".png", L"", hash.substr(1) + L".png"},  // 31 digits: a name
        {L"/pictures/" + hash + L"x.png", L"", hash + L"x.png"},
        {L"/files/" + hash + L".bin", L"季度报告.pdf", L"季度报告.pdf"},
        {L"/files/x.gif", hash + L".gif", L"image_20270102_030405.gif"},
        {L"", L"", L"image_20270102_030405"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadableFileName(c.path, c.shown, now), c.expected) << QString::fromStdWString(c.path).toStdString();
}

TEST_F(FileDialogTest, ADialogStartsInTheLastFolderElseTheStandardOneOfItsContent) {
    EXPECT_EQ(FileDialogStartFolder(FileDialogContent::Pictures), wide(at("pictures")));
    EXPECT_EQ(FileDialogStartFolder(FileDialogContent::Files), wide(at("documents")));

    // A user's store: read once when set, written with each folder chosen.
    std::wstring stored = wide(at("last"));
    std::vector<std::wstring> written;
    SetFileDialogFolderStore({[&] { return stored; }, [&](const std::wstring& folder) { written.push_back(folder); }});
    // One folder is remembered for both kinds of content, and it goes before the standard folder
    // of either.
    EXPECT_EQ(FileDialogStartFolder(FileDialogContent::Pictures), wide(at("last")));
    EXPECT_EQ(FileDialogStartFolder(FileDialogContent::Files), wide(at("last")));

    FileDialogRequest save;
    save.mode = FileDialogMode::SaveFile;
    save.proposed_name = L"/elsewhere/报告.txt";
    {
        // Must exist before RunFileDialog is called, which returns only when the dialog has ended.
        // The block ends this answer before the next one is set up.
        uitest::file_dialog_answer answer(at("chosen"), {"报告.txt"});
        EXPECT_EQ(RunFileDialog(save), std::vector<std::wstring>{wide(at("chosen") / "报告.txt")});
        ASSERT_TRUE(answer.shown);
        EXPECT_EQ(answer.seen.folder, at("last"));
        EXPECT_EQ(answer.seen.name, QStringLiteral("报告.txt")) << "the name only, never the proposed path's folder";
    }
    // The store gets the folder of the saved file, not the file's path, and gets it once.
    EXPECT_EQ(written, std::vector<std::wstring>{wide(at("chosen"))});
    // `stored` still names "last", so the new folder comes from memory and not from another read
    // of the store.
    EXPECT_EQ(FileDialogStartFolder(FileDialogContent::Pictures), wide(at("chosen")));

    // A request about a folder of its own starts there; a cancel remembers nothing.
    FileDialogRequest folder;
    folder.mode = FileDialogMode::ChooseFolder;
    folder.start_folder = wide(at("asked"));
    {
        // No folder and no names make this answer a cancel.
        uitest::file_dialog_answer cancelled({}, {});
        EXPECT_TRUE(RunFileDialog(folder).empty());
        // The request's own folder goes before the remembered one, which is "chosen" at this
        // point.
        EXPECT_EQ(cancelled.seen.folder, at("asked"));
        EXPECT_EQ(cancelled.seen.mode, QFileDialog::Directory);
    }
    // The one entry is from the save above.
    EXPECT_EQ(written.size(), 1u);
    {
        uitest::file_dialog_answer picked(at("pictures"), {});
        EXPECT_EQ(RunFileDialog(folder), std::vector<std::wstring>{wide(at("pictures"))});
    }
    EXPECT_EQ(written.back(), wide(at("pictures"))) << "a chosen folder is remembered itself";

    // A remembered folder that is gone, and a standard one that is missing: the next that exists,
    // pictures then documents then the home folder.
    fs::remove_all(at("pictures"));
    // "pictures" is both the remembered folder and the standard one for pictures, so removing it
    // takes away two candidates at once, and both kinds of content fall back to documents.
    EXPECT_EQ(FileDialogStartFolder(FileDialogContent::Files), wide(at("documents")));
    EXPECT_EQ(FileDialogStartFolder(FileDialogContent::Pictures), wide(at("documents")));
    fs::remove_all(at("documents"));
    EXPECT_EQ(FileDialogStartFolder(FileDialogContent::Pictures), QDir::homePath().toStdWString());
    EXPECT_EQ(FileDialogStartFolder(FileDialogContent::Files), QDir::homePath().toStdWString());
    fs::create_directories(at("documents"));

    // Setting no store forgets the user's folder.
    fs::create_directories(at("pictures"));
    SetFileDialogFolderStore({});
    EXPECT_EQ(FileDialogStartFolder(FileDialogContent::Pictures), wide(at("pictures")));
}

TEST_F(FileDialogTest, TheDialogReadsInTheInterfacesLanguageAndOffersWhatTheRequestAsks) {
    QTemporaryDir languages;
    // The folder is empty, so the Chinese texts expected below come with the language number and
    // not from a file in it.
    CLanguageUI::SetLanguagePath(languages.path().toStdWString().c_str(), L"2052");
    FileDialogRequest request;
    request.mode = FileDialogMode::SaveFile;
    request.content = FileDialogContent::Pictures;
    request.proposed_name = L"image_20270102_030405";
    request.filter = L"*.png (*.png)";
    request.default_suffix = L"png";
    // The name is given without a suffix; default_suffix, written without a dot, turns it into
    // "图.png".
    uitest::file_dialog_answer answer(at("chosen"), {"图"});
    EXPECT_EQ(RunFileDialog(request), std::vector<std::wstring>{wide(at("chosen") / "图.png")}) << "the suffix added";
    ASSERT_TRUE(answer.shown);
    EXPECT_EQ(answer.seen.title, QStringLiteral("另存为"));
    // The labels are joined and searched, so neither their order nor further characters in a label
    // matter.
    EXPECT_TRUE(answer.seen.buttons.join(' ').contains(QStringLiteral("保存"))) << answer.seen.buttons.join(' ').toStdString();
    EXPECT_EQ(answer.seen.folder, at("pictures"));
    EXPECT_EQ(answer.seen.name, QStringLiteral("image_20270102_030405"));
    EXPECT_EQ(answer.seen.filters, QStringList{QStringLiteral("*.png (*.png)")});
    EXPECT_EQ(answer.seen.accept, QFileDialog::AcceptSave);
}

// What the dialog's detail view shows of one file: its size, type and date texts.
struct shown_row {
    QString size;
    QString type;
    QString date;
};

// Reads the row of `name` from the detail view of the dialog that is up; false until it is there.
bool read_row(const QString& name, shown_row& row) {
    // Works only while the dialog runs as the active modal window and is Qt's own widget dialog,
    // whose detail view has the object name "treeView".
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    if (!view || !view->model()) return false;
    const QAbstractItemModel& model = *view->model();
    // Rows are counted below the view's root index, which is the folder on show; without it the
    // model would list its top level.
    for (int r = 0; r < model.rowCount(view->rootIndex()); ++r) {
        if (model.index(r, 0, view->rootIndex()).data().toString() != name) continue;
        row = {model.index(r, 1, view->rootIndex()).data().toString(),
               model.index(r, 2, view->rootIndex()).data().toString(),
               model.index(r, 3, view->rootIndex()).data().toString()};
        // Qt's file system model collects file details in the background, so a row can have its
        // name before the rest. An empty text counts as not ready yet.
        return !row.size.isEmpty() && !row.type.isEmpty() && !row.date.isEmpty();
    }
    return false;
}

}  // namespace

// In the Chinese interface the dialog's own columns read in Chinese too: the size, the date and the
// file's type, whatever language the machine's locale has; the client's other texts keep theirs.
TEST_F(FileDialogTest, TheDialogsSizesDatesAndTypesReadInTheInterfacesLanguage) {
    QTemporaryDir languages;
    CLanguageUI::SetLanguagePath(languages.path().toStdWString().c_str(), L"2052");
    const QLocale before;
    const fs::path picture = at("pictures") / "photo.png";
    // Eight signature bytes and 3000 filler bytes make 3008, the size expected below. Binary mode
    // writes the line breaks as they stand.
    std::ofstream(picture, std::ios::binary) << "\x89PNG\r\n\x1a\n" << std::string(3000, 'x');
    FileDialogRequest request;
    request.mode = FileDialogMode::OpenFile;
    request.content = FileDialogContent::Pictures;
    shown_row row;
    // The row is read while the dialog is up, as read_row finds nothing once it has closed. No
    // names are given, so the call returns an empty list.
    uitest::file_dialog_answer answer(at("pictures"), {}, {}, [&] { return read_row(QStringLiteral("photo.png"), row); });
    EXPECT_TRUE(RunFileDialog(request).empty());
    ASSERT_TRUE(answer.shown);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QDateTime modified = QFileInfo(QString::fromStdString(picture.string())).lastModified();
    // The traditional format divides by 1024 but writes kB: 3008 / 1024 is 2.94 with two decimals.
    EXPECT_EQ(row.size, chinese.formattedDataSize(3008, 2, QLocale::DataSizeTraditionalFormat)) << "kB, not KiB";
    EXPECT_EQ(row.date, chinese.toString(modified, QLocale::ShortFormat));
    EXPECT_EQ(row.type, QStringLiteral("PNG 图像"));
    // The words stand for an untranslated unit, type or date; finding one in any of the three
    // texts fails the test.
    for (const char* english : {"KiB", "bytes", "image", "Jan", "PM", "AM"})
        EXPECT_FALSE(row.size.contains(QLatin1String(english)) || row.type.contains(QLatin1String(english)) ||
                     row.date.contains(QLatin1String(english)))
            << english << ": " << row.size.toStdString() << " | " << row.type.toStdString() << " | "
            << row.date.toStdString();
    // A default-constructed QLocale is a copy of the application's default, so this fails if the
    // dialog changes that default and doesn't put it back.
    EXPECT_EQ(QLocale().name(), before.name()) << "the client's own locale is left as it was";
}

// The owner closed while its dialog is up (a window destroyed by an event handled meanwhile):
// the dialog goes with it and the call answers nothing.
TEST_F(FileDialogTest, AnOwnerDestroyedWhileTheDialogIsUpEndsItWithoutAnAnswer) {
    // A plain pointer, because the callback deletes the owner while the dialog is up; a local
    // object or a smart pointer would delete it a second time.
    auto* owner = new QWidget;
    FileDialogRequest request;
    request.mode = FileDialogMode::OpenFile;
    request.owner = owner;
    uitest::file_dialog_answer answer(at("chosen"), {"any.txt"}, [&] { delete owner; });
    EXPECT_TRUE(RunFileDialog(request).empty());
    EXPECT_TRUE(answer.shown);
    // The answer named "chosen", so a start in documents shows that its folder wasn't stored.
    EXPECT_EQ(FileDialogStartFolder(FileDialogContent::Files), wide(at("documents"))) << "nothing remembered";
}
