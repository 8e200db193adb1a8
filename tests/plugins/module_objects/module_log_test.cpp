// Each plug-in's module object keeps the log the host gave it for as long as the object lives: a
// release that leaves it alive (a second f_create_obj, or the host's query for the module, adds a
// reference) must not silence the module; destroying the object lets the log go.
#include <gtest/gtest.h>
#include <string>

#include "installed_module.h"
#include "log_host.h"

namespace {

class ModuleLog : public ::testing::TestWithParam<const char*>, protected installed_module {
protected:
    void SetUp() override { load(GetParam()); }
    void TearDown() override { unload(); }

    log_host host_;
};

TEST_P(ModuleLog, StaysBoundUntilTheObjectGoes) {
    const int32_t unbound = host_.log_references();
    qel::kx::idll* module = create_(0);
    ASSERT_NE(module, nullptr);
    qel::kx::regist_info info;
    info.main = &host_;
    info.module = module;
    module->on_regist(&info, nullptr);
    const int32_t bound = host_.log_references();
    ASSERT_EQ(bound, unbound + 1) << "registration binds the log";

    ASSERT_EQ(create_(0), module) << "one object, a reference more";
    module->release();
    EXPECT_EQ(host_.log_references(), bound) << "a release that leaves the object keeps its log";

    module->on_unregist();
    release_(0, 0);
    release_ = nullptr;
    EXPECT_EQ(host_.log_references(), unbound) << "the object's end lets the log go";
}

INSTANTIATE_TEST_SUITE_P(Plugins, ModuleLog,
                         ::testing::Values("discovery.dll", "homeview.dll", "message.dll", "orgpane.dll",
                                           "peoplepane.dll", "popkit.dll", "talkpane.dll"),
                         [](const ::testing::TestParamInfo<const char*>& each) {
                             const std::string file = each.param;
                             return file.substr(0, file.find('.'));
                         });

}  // namespace
