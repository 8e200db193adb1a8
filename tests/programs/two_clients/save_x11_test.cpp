// Two installed clients on one X server, driven through their windows: B saves a picture A sent
// with 另存为 in the picture's menu, through Qt's save dialog as the X server shows it (title in
// the interface's language, over the chat window with the keyboard in it, a readable name in the
// user's Pictures folder), and the next 另存为 starts where the picture went, also once B has
// started again.
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <fstream>

#include "chat_picture.h"
#include "screen_grab.h"
#include "two_clients.h"
#include "x_events.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class SaveX11 : public TwoClients {
protected:
    // Names `folder` the user's Pictures folder in `home`, as the desktop's user-dirs.dirs does.
    static void name_pictures_folder(const fs::path& home, const fs::path& folder) {
        fs::create_directories(folder);
        fs::create_directories(home / ".config");
        std::ofstream(home / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << folder.string() << "\"\n";
    }

    // 另存为 chosen in the menu of the picture at `picture`: the window `who` shows for it once
    // it is there.
    std::optional<titled_window> save_as(client& who, const place& picture) {
        const size_t before_menu = who.mark();
        EXPECT_TRUE(who.click_at(picture.centre_x(), picture.centre_y(), 3));
        const std::optional<place> item = who.place_since(before_menu, "MenuWnd", "menu_cef_msg_save_as");
        EXPECT_TRUE(item) << who.copy().output().substr(before_menu);
        if (!item) return std::nullopt;
        who.settle();
        std::vector<std::uint32_t> before;
        for (const titled_window& shown : windows_shown_by(who.copy().pid())) before.push_back(shown.id);
        EXPECT_TRUE(who.click_at(item->centre_x(), item->centre_y()));
        std::optional<titled_window> dialog;
        keep_trying([&] {
            for (const titled_window& shown : windows_shown_by(who.copy().pid()))
                if (std::find(before.begin(), before.end(), shown.id) == before.end()) dialog = shown;
            return dialog.has_value();
        });
        EXPECT_TRUE(dialog) << "a window for the save dialog\n" << who.copy().output().substr(before_menu);
        return dialog;
    }

    // Checks the save dialog as the X server shows it: its title, on top of the copy's windows,
    // with the keyboard; then accepts what it proposes with Enter.
    bool accept_as_proposed(client& who, const titled_window& dialog) {
        EXPECT_EQ(dialog.title, "另存为");
        const std::vector<titled_window> shown = windows_shown_by(who.copy().pid());
        EXPECT_TRUE(!shown.empty() && shown.back().id == dialog.id) << "the dialog lies over the chat window";
        // The keyboard reaches the dialog once the copy has handled its showing.
        who.settle();
        EXPECT_EQ(keyboard_window(), dialog.id) << "the keyboard is in the dialog";
        return who.key("Return");
    }

    // A picture of `colour` saved whole in one of `folders` (read by themselves, not below), once
    // there is one.
    std::optional<fs::path> saved_picture(client& who, const std::vector<fs::path>& folders, QColor colour) {
        std::optional<fs::path> found;
        who.copy().wait_until(
            [&] {
                std::error_code error;
                for (const fs::path& folder : folders)
                    for (const auto& entry : fs::directory_iterator(folder, error)) {
                        const QImage picture(QString::fromStdString(entry.path().string()));
                        if (picture.width() == chat_picture::kWidth &&
                            pixels_of_colour(picture, colour) >= chat_picture::kMostOfIt)
                            found = entry.path();
                    }
                return found.has_value();
            },
            20s);
        return found;
    }

    // The picture of `colour` in `who`'s view saved with 另存为 as the dialog proposes: where it
    // landed among `folders`.
    std::optional<fs::path> save_as_proposed(client& who, const chat_picture& pictures, QColor colour,
                                             const std::vector<fs::path>& folders) {
        const std::optional<place> picture = pictures.in_view(who, colour);
        EXPECT_TRUE(picture) << who.copy().output();
        if (!picture) return std::nullopt;
        const std::optional<titled_window> dialog = save_as(who, *picture);
        if (!dialog || !accept_as_proposed(who, *dialog)) return std::nullopt;
        const std::optional<fs::path> saved = saved_picture(who, folders, colour);
        EXPECT_TRUE(saved) << who.copy().output();
        return saved;
    }
};

TEST_F(SaveX11, BSavesAPictureAsInItsPicturesFolderUnderAReadableNameAndTheNextSaveStartsWhereThatWent) {
    const demo_account& a_account = accounts[0];
    const demo_account& b_account = accounts[1];
    const fs::path pictures = home_of(b_account) / "图片";
    name_pictures_folder(home_of(b_account), pictures);
    std::unique_ptr<client> a = sign_in(a_account);
    std::unique_ptr<client> b = sign_in(b_account);
    ASSERT_TRUE(b->open_chat(a_account.user));
    ASSERT_TRUE(b->place_of(kChatWindow, "chatBubble")) << b->copy().output();

    const chat_picture pictures_sent(folder_.path());
    const QColor colour(0x33, 0x99, 0xCC);
    ASSERT_TRUE(pictures_sent.send(*a, b_account, colour)) << a->copy().output();
    {
        SCOPED_TRACE("the first save: Pictures, a readable name");
        const std::optional<fs::path> saved =
            save_as_proposed(*b, pictures_sent, colour, {pictures, home_of(b_account)});
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->parent_path(), pictures) << "the dialog starts in B's Pictures folder";
        const QString name = QString::fromStdString(saved->filename().string());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^image_\\d{8}_\\d{6}\\.png$")).match(name).hasMatch())
            << "a readable name in place of the stored copy's hash name: " << name.toStdString();
        // Out of the way of the next save, which may propose the same name within the second.
        fs::rename(*saved, folder_.path() / "first.png");
    }
    // The desktop's Pictures folder is now another one: only the folder remembered leads back.
    const fs::path elsewhere = home_of(b_account) / "Pictures elsewhere";
    name_pictures_folder(home_of(b_account), elsewhere);
    {
        SCOPED_TRACE("the next save: the folder just used");
        const std::optional<fs::path> saved = save_as_proposed(*b, pictures_sent, colour, {pictures, elsewhere});
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->parent_path(), pictures) << "the dialog starts where the last picture went";
        fs::rename(*saved, folder_.path() / "second.png");
    }
    {
        SCOPED_TRACE("a save after B started again: the folder kept in B's settings");
        b->end();
        b = sign_in(b_account);
        ASSERT_TRUE(b->open_chat(a_account.user));
        ASSERT_TRUE(b->place_of(kChatWindow, "chatBubble")) << b->copy().output();
        const QColor another(0xCC, 0x66, 0x33);
        ASSERT_TRUE(pictures_sent.send(*a, b_account, another)) << a->copy().output();
        const std::optional<fs::path> saved = save_as_proposed(*b, pictures_sent, another, {pictures, elsewhere});
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->parent_path(), pictures) << "the dialog starts where the last picture went before";
    }
}

}  // namespace
