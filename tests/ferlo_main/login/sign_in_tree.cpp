#include "sign_in_tree.h"

#include <filesystem>

#include "ferlo_host/main_object.h"
#include "test_folders.h"

namespace fs = std::filesystem;

void SignInTree::SetUp() {
    LoginTree::SetUp();
    ASSERT_TRUE(services.start());
    fs::copy_file(fs::path(test_folders::dist()) / "bin/svcbridge.dll", tree.bin() / "svcbridge.dll");
    tree.write_modules_xml(
        {"bin/data.dll", "bin/recstore.dll", "bin/statebank.dll", "bin/httpwrap.dll", "bin/svcbridge.dll"},
        {});
    tree.write_file(tree.bin() / "Version.ini", "[VersionInfo]\nsid=FERLO_TELVORANE\nver=9.1.0.5\n");
    services.write_web_srv(tree.data());
    // The version was read when the loader was made: read it again from the new Version.ini.
    manager->main().read_version();
}

void SignInTree::TearDown() {
    LoginTree::TearDown();
    services.stop();
}
