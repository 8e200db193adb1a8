// Every plug-in takes its event centre and the signed-in user's id from the framework's template.
#include "plugin_helpers.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

// Runs the scan over the checkout itself. `ADD_FAILURE` does not stop the test, so one run reports
// each helper found, with its file and line.
TEST(PluginHelpers, PluginsTakeTheirEventCentreAndUserIdFromTheFrameworksTemplate) {
    for (const std::string& helper : plugin_helpers::own_helpers(test_folders::source()))
        ADD_FAILURE() << helper
                      << ": plug-ins use kx::plugin_services_of (framework_ui/plugin_services.h): its "
                         "event_center() and user_id(), or kx::signed_in_user_id";
}

TEST(PluginHelpers, FindsCentresAndUserIdHelpersInPluginCodeOnly) {
    TempFolder tree;
    const auto write = [&](const std::string& path, const std::string& text) {
        // An `ofstream` creates no folders, so the parents have to exist first.
        fs::create_directories((tree.path() / path).parent_path());
        // The stream is a temporary: it closes at the end of this statement, so the text is on
        // disk before the scan reads it.
        std::ofstream(tree.path() / path) << text;
    };
    write("src/plugins/a/src/services.cpp",
          "UiLib::EventCenter& centre() {\n"
          "    static UiLib::EventCenter centre;\n"
          "    return centre;\n"
          "}\n"
          "// static UiLib::EventCenter in a comment\n"
          "uint32_t me() {\n"
          "    auto* data = services().global_data;\n"
          "    return data ? static_cast<uint32_t>(data->user_mgr.get_user_number()) : 0;\n"
          "}\n"
          "int32_t mine() const { return env_.globals ? env_.globals->user_mgr.get_user_number() : 0; }\n"
          "void log_it() { log(\"return d ? d->user_mgr.get_user_number() : 0\"); }\n");
    write("src/plugins/b/include/b/window.h",
          "class window {\n"
          "    UiLib::EventCenter events_;\n"
          "    int32_t own() const { return kx::signed_in_user_id(data_); }\n"
          "    bool mine(int32_t id) const { return id == globals_.user_mgr.get_user_number(); }\n"
          "};\n"
          "static EventCenter shared;\n");
    write("src/component/c/src/centre.cpp", "static UiLib::EventCenter centre;\n");
    write("tests/plugins/a/fixture.cpp", "static UiLib::EventCenter centre;\n");
    // The whole vector is compared, so an extra finding or another order fails too.
    EXPECT_EQ(plugin_helpers::own_helpers(tree.path()),
              (std::vector<std::string>{
                  "src/plugins/a/src/services.cpp:2: an event centre of the plug-in's own",
                  "src/plugins/a/src/services.cpp:8: a user-id helper of the plug-in's own",
                  "src/plugins/a/src/services.cpp:10: a user-id helper of the plug-in's own",
                  "src/plugins/b/include/b/window.h:6: an event centre of the plug-in's own"}));
}

}  // namespace
