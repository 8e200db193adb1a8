// Opening a file through the real xdg-open, in a desktop of the test's own: a type with a handler
// goes to it, a type without one shows the file in its folder so the user can choose a program.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "hang_guard.h"
#include "temp_folder.h"
#include "winport/child_watch.h"
#include "winport/desktop_shell.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears environment variables for the fixture's lifetime, restoring them after.
class environment_override {
public:
    void set(const char* name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~environment_override() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A generic desktop (no desktop environment, no session bus, no browser that takes a file) that
// knows two handlers, each a script of the test's that appends what it was given to a record:
// "open <file>" for plain text, "folder <folder>" for folders. Any other type has none.
class DesktopHandler : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists("/usr/bin/xdg-open")) << "xdg-utils is installed by scripts/install-deps.sh";
        const fs::path root = desktop_.path();
        const fs::path script = root / "handler.sh";
        write_file(script, "#!/bin/sh\nprintf '%s %s\\n' \"$1\" \"$2\" >> '" + record().string() + "'\n");
        fs::permissions(script, fs::perms::owner_all);
        for (const char* kind : {"open", "folder"})
            write_file(root / "data/applications" / (std::string("mirvo-test-") + kind + ".desktop"),
                       std::string("[Desktop Entry]\nType=Application\nName=") + kind +
                           "\nExec=" + script.string() + " " + kind + " %f\n");
        write_file(root / "config/mimeapps.list",
                   "[Default Applications]\ntext/plain=mirvo-test-open.desktop\n"
                   "inode/directory=mirvo-test-folder.desktop\n");
        write_file(root / "mailcap", "");
        fs::create_directories(root / "system-data");
        fs::create_directories(root / "system-config");
        environment_.set("HOME", root.string());
        environment_.set("XDG_DATA_HOME", (root / "data").string());
        environment_.set("XDG_CONFIG_HOME", (root / "config").string());
        environment_.set("XDG_DATA_DIRS", (root / "system-data").string());
        environment_.set("XDG_CONFIG_DIRS", (root / "system-config").string());
        environment_.set("MAILCAPS", (root / "mailcap").string());
        environment_.set("BROWSER", "/bin/false");
        environment_.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root / "no-bus").string());
        // A display is there (xdg-open asks for one before it looks for a handler), but no X
        // server the desktop could be asked about.
        environment_.set("WAYLAND_DISPLAY", "mirvo-test-display");
        for (const char* name : {"DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_MENU_PREFIX", "KDE_FULL_SESSION",
                                 "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                                 "DESKTOP", "DESKTOP_SESSION", "LXQT_SESSION_CONFIG"})
            environment_.set(name, std::nullopt);
        write_file(files_.path() / "notes.txt", "minutes of the meeting\n");
        write_file(files_.path() / "data.bin", std::string("\x00\x01\x02\x03\xfe\xff", 6));
    }

    fs::path record() const { return desktop_.path() / "record"; }

    TempFolder desktop_;
    TempFolder files_;
    environment_override environment_;
};

// Each case waits until the xdg-open it started has ended and had its outcome handled, and every
// program that outcome started has ended too (the folder's own xdg-open), so the record is whole
// when it is compared: a folder shown for a file its application took would be in it.
TEST_F(DesktopHandler, AFileGoesToItsTypesApplicationElseItIsShownInItsFolder) {
    const struct {
        const char* file;
        std::string record;
    } cases[] = {
        {"notes.txt", "open " + (files_.path() / "notes.txt").string() + "\n"},
        {"data.bin", "folder " + files_.path().string() + "\n"},
    };
    for (const auto& c : cases) {
        fs::remove(record());
        ASSERT_TRUE(winport::shell_open((files_.path() / c.file).wstring())) << c.file;
        EXPECT_TRUE(hang_guard::poll_until(winport::watcher_idle, std::chrono::seconds(30),
                                           std::chrono::milliseconds(20)))
            << c.file << ": recorded " << read_text(record());
        EXPECT_EQ(read_text(record()), c.record) << c.file;
    }
}

}  // namespace
