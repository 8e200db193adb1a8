// Two modules, each linking its own copy of the record library and loaded privately as the host
// loads plug-ins, hand a message list to each other; bodies must keep their kind across them.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

#include "cross_library/message_exchange.h"
#include "test_folders.h"

using namespace parlo::types;

namespace {

void* loadModule(const char* name) {
    const std::string path = std::string(test_folders::test_bin()) + "/" + name;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << dlerror();
    return module;
}

// Loaded once and never closed: bodies made by a module need its code until they are released.
struct Modules {
    void* producer = loadModule("sdk_types_producer.dll");
    void* consumer = loadModule("sdk_types_consumer.dll");
};

const Modules& modules() {
    static const Modules loaded;
    return loaded;
}

template <typename Fn>
Fn entry(void* module, const char* name) {
    return module ? reinterpret_cast<Fn>(dlsym(module, name)) : nullptr;
}

}  // namespace

TEST(CrossLibraryMessages, BodiesKeepTheirKindInTheOtherModuleAndInTheHost) {
    auto produce = entry<ProduceMessagesFn>(modules().producer, kProduceMessages);
    auto census = entry<TakeCensusFn>(modules().consumer, kTakeCensus);
    ASSERT_NE(produce, nullptr);
    ASSERT_NE(census, nullptr);

    std::list<MessageItem> messages;
    produce(messages);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_NE(dynamic_cast<MessageRichText*>(messages.front().content.get()), nullptr);
    EXPECT_EQ(dynamic_cast<MessageRichText*>(std::next(messages.begin())->content.get()), nullptr);

    ContentCensus found;
    census(std::move(messages), found);
    EXPECT_EQ(found.richText, 1);
    EXPECT_EQ(found.link, 1);
    EXPECT_EQ(found.forwarded, 1);
    EXPECT_EQ(found.other, 1);
    EXPECT_EQ(found.firstText, L"hello");
    EXPECT_EQ(found.forwardedText, L"inner");
}

TEST(CrossLibraryMessages, ModulesExportTheBodyTypeIdentity) {
    // Without the export, each module would keep a private type identity for the body kinds.
    for (void* module : {modules().producer, modules().consumer}) {
        ASSERT_NE(module, nullptr);
        EXPECT_NE(dlsym(module, "_ZTIN5parlo5types15MessageRichTextE"), nullptr);
        EXPECT_NE(dlsym(module, "_ZTIN5parlo5types14MessageContentE"), nullptr);
    }
}
