/*
 * Checks the tray icon calls against a recording tray that stands in for the desktop's. Icons are
 * written as files, loaded into handles and passed to Shell_NotifyIconW, after which the tests
 * compare its result with the icons and changes the tray recorded. In the other direction, the
 * tray sends mouse messages and a restart announcement to the owner window, whose message hook
 * collects them. The recording tray is created first in the tests that add icons.
 */
#include <QImage>
#include <QTemporaryDir>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

class TrayIconTest : public UiTest {
protected:
    // Saves a 16 by 16 single-colour picture and returns its full path. The file lives in the
    // fixture's temporary directory, so the path is good only for the running test.
    std::wstring write_icon(const char* name, QRgb colour) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        const QString file = dir.filePath(name);
        EXPECT_TRUE(image.save(file, "ICO"));
        return file.toStdWString();
    }
    QTemporaryDir dir;
};

// Picture, tip and callback are filled in whatever the flags say. The flags decide which of them a
// call takes over, so a test can pass a member that it expects to be ignored.
NOTIFYICONDATAW icon_data(HWND owner, UINT flags, HICON icon, const wchar_t* tip) {
    NOTIFYICONDATAW data;
    data.cbSize = 956;
    data.hWnd = owner;
    data.uFlags = flags;
    data.uCallbackMessage = 21127;
    data.hIcon = icon;
    wcsncpy(data.szTip, tip, std::size(data.szTip) - 1);
    return data;
}

TEST_F(TrayIconTest, IconsAreAddedChangedAndRemovedByTheShellRules) {
    RecordingTray recording;
    SkinWindow owner(L"<Window size=\"100,100\"><Control/></Window>");
    owner.open();
    const std::wstring online = write_icon("online.ico", 0xFF00FF00);
    HICON icon = LoadIconFromFile(online.c_str());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(IconFile(icon), online);

    NOTIFYICONDATAW data = icon_data(owner, NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_STATE, icon, L"Mirvo");
    NOTIFYICONDATAW dead = data;
    // Only the window handle differs from the valid data, so the refusal must come from the owner
    // and not from another member.
    dead.hWnd = reinterpret_cast<HWND>(0x7fffffff);
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &dead)) << "no window to tell";
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data)) << "not added yet";
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data)) << "added already";

    // A change of picture and tip; a tip of the full 127 characters stays whole.
    const std::wstring long_tip(127, L'x');
    NOTIFYICONDATAW change = icon_data(owner, NIF_ICON | NIF_TIP, nullptr, long_tip.c_str());
    ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &change));
    ASSERT_EQ(recording.icons().size(), 1u);
    EXPECT_EQ(recording.icons()[0].icon_file, L"") << "no picture";
    EXPECT_EQ(recording.icons()[0].tip, long_tip);
    EXPECT_EQ(recording.icons()[0].callback, 21127u) << "kept from the add";
    // Only the flagged members change.
    NOTIFYICONDATAW tip_only = icon_data(owner, NIF_TIP, icon, L"");
    // The data carries a real icon handle but no NIF_ICON, so the picture removed by the previous
    // change must stay removed.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &tip_only));
    EXPECT_EQ(recording.icons()[0].icon_file, L"");
    EXPECT_EQ(recording.icons()[0].tip, L"");

    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
    EXPECT_TRUE(recording.icons().empty());
    const auto changes = recording.changes();
    // One add, two modifications and one delete make four; the four refused calls leave no entry.
    // Each entry keeps the icon as it was then, so the first still has the original tip.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].message, NIM_ADD);
    EXPECT_EQ(changes[0].icon.icon_file, online);
    EXPECT_EQ(changes[0].icon.tip, L"Mirvo");
    EXPECT_EQ(changes[3].message, NIM_DELETE);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(nullptr));
}

TEST_F(TrayIconTest, OnlyPicturesLoadAsIcons) {
    const std::wstring garbage = dir.filePath("garbage.ico").toStdWString();
    QFile file(QString::fromStdWString(garbage));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an icon");
    // Closing writes the buffered bytes out before the file is read as an icon.
    file.close();
    for (const std::wstring& path :
         {garbage, dir.filePath("missing.ico").toStdWString(), dir.path().toStdWString(), std::wstring()}) {
        EXPECT_EQ(LoadIconFromFile(path.c_str()), nullptr) << QString::fromStdWString(path).toStdString();
    }
    EXPECT_EQ(LoadIconFromFile(nullptr), nullptr);
}

TEST_F(TrayIconTest, MouseMessagesReachTheOwnerAndARestartAsksForTheIconAgain) {
    RecordingTray recording;
    const UINT created = RegisterWindowMessageW(L"TaskbarCreated");
    // Registered window messages get ids from 0xC000 up, and the same name gives the same id each
    // time.
    EXPECT_GE(created, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(L"TaskbarCreated"), created);
    EXPECT_NE(RegisterWindowMessageW(L"SomethingElse"), created);

    SkinWindow owner(L"<Window size=\"100,100\"><Control/></Window>");
    owner.open();
    std::vector<std::pair<UINT, LPARAM>> heard;
    owner.on_message = [&](UINT msg, WPARAM, LPARAM lParam, bool&) -> LRESULT {
        // Other window messages are left out so that the collected list can be compared exactly,
        // order included.
        if (msg == 21127 || msg == created) heard.emplace_back(msg, lParam);
        return 0;
    };
    NOTIFYICONDATAW data = icon_data(owner, NIF_MESSAGE | NIF_TIP, nullptr, L"tip");
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_TRUE(recording.mouse(owner, 0, WM_LBUTTONUP));
    EXPECT_TRUE(recording.mouse(owner, 0, WM_RBUTTONUP));
    EXPECT_FALSE(recording.mouse(owner, 1, WM_LBUTTONUP)) << "no icon 1";

    recording.restart();
    EXPECT_TRUE(recording.icons().empty());
    using Heard = std::vector<std::pair<UINT, LPARAM>>;
    EXPECT_EQ(heard, (Heard{{21127u, LPARAM(WM_LBUTTONUP)}, {21127u, LPARAM(WM_RBUTTONUP)}, {created, 0}}));
    // The icon was never deleted by its owner, and a duplicate add would be refused, so success
    // shows that the restart really dropped it.
    EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data)) << "added again";
}

}  // namespace
