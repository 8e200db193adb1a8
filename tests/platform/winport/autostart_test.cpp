// Autostart entries in place of the Run key, under a private XDG_CONFIG_HOME.
#include "winport/autostart.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "temp_folder.h"

namespace {

// Each test gets its own fixture, hence an empty folder as XDG_CONFIG_HOME, so entries are written
// there and not into the user's real autostart folder.
class Autostart : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // The value is copied because the pointer from getenv may not outlive the setenv below.
        // had_ keeps an unset variable apart from one set to an empty text, which saved_ alone
        // could not.
        saved_ = old ? old : "";
        had_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
    }
    void TearDown() override {
        if (had_)
            setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // A file that is not there reads as an empty text, so a missing entry shows up as a failed
    // search in the caller.
    std::string entry(const char* file) const {
        std::ifstream in(folder_.path() / "autostart" / file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder_;
    std::string saved_;
    bool had_ = false;
};

}  // namespace

TEST(AutostartNames, NamesAreReducedToSafeFileNames) {
    // In "../x" the leading dot and the slash each become an underscore while the second dot
    // stays, giving "_._x". A character outside ASCII becomes one underscore, not one per byte,
    // and an empty name falls back to "client".
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Mirvo", L"Mirvo"},     {L"My App 2", L"My_App_2"}, {L"../x", L"_._x"},
        {L".hidden", L"_hidden"}, {L"", L"client"},           {L"蜜沃", L"__"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(winport::autostart_file_name(name), file) << file;
}

TEST_F(Autostart, AnEntryIsWrittenWholeFoundAndRemoved) {
    // The path starts with 13 characters and grows by 5 until it has 193; the last part makes it
    // 200, long enough to show that nothing is cut off.
    std::wstring program = L"/opt/my apps/";
    while (program.size() < 190) program += L"deep/";
    program += L"Mir$vo%";
    ASSERT_GE(program.size(), 195u);
    EXPECT_FALSE(winport::has_autostart_entry(L"Mirvo"));
    ASSERT_TRUE(winport::write_autostart_entry(L"Mirvo", program, L"-autorun"));
    EXPECT_TRUE(winport::has_autostart_entry(L"Mirvo"));
    const std::string text = entry("Mirvo.desktop");
    std::string expected_program;
    for (wchar_t c : program) {
        // A dollar sign gets two backslashes in front of it and a percent sign is doubled; the
        // blank in "my apps" needs only the quotes.
        if (c == L'$') expected_program += "\\\\";
        if (c == L'%') expected_program += "%";
        expected_program += static_cast<char>(c);
    }
    EXPECT_NE(text.find("Exec=\"" + expected_program + "\" -autorun\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=Mirvo\n"), std::string::npos);
    EXPECT_FALSE(std::ifstream(folder_.path() / "autostart/Mirvo.desktop.tmp").good())
        << "renamed into place";
    EXPECT_TRUE(winport::remove_autostart_entry(L"Mirvo"));
    EXPECT_FALSE(winport::has_autostart_entry(L"Mirvo"));
    EXPECT_TRUE(winport::remove_autostart_entry(L"Mirvo")) << "nothing left to remove";
}

TEST(DesktopExec, ArgumentsAreQuotedByTheDesktopEntryRules) {
    EXPECT_EQ(winport::desktop_exec_argument(L"/a b/c"), L"\"/a b/c\"");
    // Two layers of escaping add up here: a quote, backtick or dollar sign gets two backslashes, a
    // backslash becomes four, and a percent sign is doubled because a single one would start a
    // field code.
    EXPECT_EQ(winport::desktop_exec_argument(L"a\"b`c$d\\e%f"), L"\"a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\"");
}
