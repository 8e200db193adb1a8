#include "framework/registry.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "test_helpers.h"

namespace {

using qel::kx::utility::CRegistry;
using qel::kx::utility::REG_DWORD;
using qel::kx::utility::REG_SZ;
using winport::RegistryKey;
using winport::RegistryRoot;

// The per-user store lives below a scratch config folder for each test.
class Registry : public ::testing::Test {
protected:
    TempFolder config_home_{"XDG_CONFIG_HOME"};

    static std::optional<std::wstring> read_string(const wchar_t* key, const wchar_t* name) {
        auto opened = RegistryKey::root(RegistryRoot::classes_root)->open_subkey(key);
        return opened ? opened->get_string(name) : std::nullopt;
    }

    static bool set_text(CRegistry& registry, const char* name, const char* text) {
        return registry.SetValue(name, text, static_cast<uint32_t>(std::strlen(text)), REG_SZ);
    }
};

TEST_F(Registry, MissingKeyIsCreatedUnderTheRootAndLevelsDescendOneByOne) {
    CRegistry registry;
    EXPECT_FALSE(registry.Open(RegistryRoot::classes_root, "tolvapp"));
    ASSERT_TRUE(registry.CreateKey("tolvapp"));
    EXPECT_TRUE(set_text(registry, "", "tolvappProtocol"));
    EXPECT_TRUE(set_text(registry, "URL Protocol", "/opt/\xE4\xB8\xAD/tolv_ctrl.exe"));
    registry.Close();

    ASSERT_TRUE(registry.Open(RegistryRoot::classes_root, "tolvapp"));
    for (const char* level : {"shell", "open", "command"}) ASSERT_TRUE(registry.CreateKey(level));
    EXPECT_TRUE(set_text(registry, "", "\"/opt/tolv_ctrl.exe\" \"%1\""));
    const uint32_t number = 7;
    EXPECT_TRUE(registry.SetValue("count", &number, sizeof number, REG_DWORD));

    EXPECT_EQ(read_string(L"tolvapp", L""), L"tolvappProtocol");
    EXPECT_EQ(read_string(L"tolvapp", L"URL Protocol"), L"/opt/\u4E2D/tolv_ctrl.exe");
    EXPECT_EQ(read_string(L"tolvapp\\shell\\open\\command", L""), L"\"/opt/tolv_ctrl.exe\" \"%1\"");
    auto command = RegistryKey::root(RegistryRoot::classes_root)->open_subkey(L"tolvapp/shell/open/command");
    EXPECT_EQ(command->get_int(L"count"), 7u);
}

TEST_F(Registry, RefusedWritesChangeNothing) {
    CRegistry registry;
    EXPECT_FALSE(set_text(registry, "", "no key open"));
    EXPECT_FALSE(registry.Open(RegistryRoot::classes_root, nullptr));
    EXPECT_FALSE(registry.CreateKey("nothing open"));
    EXPECT_FALSE(registry.CreateKey(nullptr));

    registry.Open(RegistryRoot::current_user, "missing");  // the root is now current
    ASSERT_TRUE(registry.CreateKey("app"));
    EXPECT_FALSE(registry.SetValue("v", "data", 0, REG_SZ));
    EXPECT_FALSE(registry.SetValue(nullptr, "data", 4, REG_SZ));
    EXPECT_FALSE(registry.SetValue("v", nullptr, 4, REG_SZ));
    EXPECT_FALSE(registry.SetValue("v", "data", 4, 3));  // binary data has no place in the store
    auto app = RegistryKey::root(RegistryRoot::current_user)->open_subkey(L"app");
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->get_string(L"v"));
    registry.Close();
    EXPECT_FALSE(set_text(registry, "v", "closed"));
}

}  // namespace
