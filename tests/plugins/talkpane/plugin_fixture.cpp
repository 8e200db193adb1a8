/*
 * Builds the plug-in's surroundings from the bottom up and takes them down in reverse: stores
 * first, then the event bus, then the plug-in registered with the host, and last the started bus.
 * Nothing is delivered through the bus until the user number is set and the message manager reset.
 */
#include "plugin_fixture.h"

#include <uilib/dispatcher.h>

#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/plugin_services.h"

namespace {

using plugin_module = qel::kx::single_module_object<qel::talkpane::dll_object>;

}  // namespace

void PluginTest::SetUp() {
    UiLib::Dispatcher::GetMainThreadId();
    stores_ = std::make_unique<module_set>(host_, folder_.path().string(), true);
    ASSERT_TRUE(stores_->loaded());
    bus_ = std::make_unique<ferlo::sys_event_mgr>(
        [](void* handle) { return static_cast<qel::kx::idll*>(handle); });
    // In place before on_regist, so that a subscription made during registration already reaches
    // the bus.
    host_.on_subscribe = [this](const stores_host::subscription& added) {
        bus_->subscribe(added.event_type, added.ids.data(), static_cast<int32_t>(added.ids.size()),
                        added.module);
    };
    plugin_ = dynamic_cast<qel::talkpane::dll_object*>(plugin_module::create());
    ASSERT_NE(plugin_, nullptr);
    qel::kx::regist_info info;
    info.main = &host_;
    // Cast to idll first: the bus turns its void handles back into idll pointers, and the address
    // of that base may differ from the object's.
    info.module = static_cast<qel::kx::idll*>(plugin_);
    qel::kx::regist_out out;
    ASSERT_TRUE(plugin_->on_regist(&info, &out));
    ASSERT_NE(qel::talkpane::services().global_data, nullptr);
    qel::talkpane::services().global_data->user_mgr.set_user_number(1001);
    qel::talkpane::chat_msg_manager::instance().reset();
    ASSERT_TRUE(bus_->start());
}

void PluginTest::TearDown() {
    // SetUp may have ended early at an ASSERT, hence the null checks. The bus stops first so that
    // no event arrives while the plug-in unregisters.
    if (bus_) bus_->stop();
    bus_.reset();
    qel::talkpane::chat_msg_manager::instance().reset();
    // As the host does before it unloads the modules the plug-in uses.
    if (plugin_) plugin_->on_unregist();
    plugin_module::destroy();
    log_interface::instance()->detach();
    stores_.reset();
}
