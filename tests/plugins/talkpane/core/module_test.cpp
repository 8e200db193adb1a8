/*
 * Loads talkpane.dll through its exported create and release functions and follows its one shared
 * object from creation through registration to a partial release. The fixture's host records log
 * lines and event subscriptions, and the test reads both to see what registration did. Reference
 * counts matter throughout: the object, and the log it writes to, must outlive the first of two
 * releases.
 */
#include "winport/module.h"

#include <gtest/gtest.h>
#include <uilib/dispatcher.h>

#include "interface/event_ids.h"
#include "interface/module_exports.h"
#include "stores_host.h"
#include "talkpane/event_router.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace {

namespace ev = qel::kx::events;

// talkpane.dll as the host loads it, with only the local data store answering.
class TalkpaneModule : public ::testing::Test {
protected:
    void SetUp() override {
        UiLib::Dispatcher::GetMainThreadId();
        ASSERT_TRUE(stores_.loaded());
        std::string error;
        library_ = winport::load_module(widen(test_folders::dist("/bin/talkpane.dll")), &error);
        ASSERT_NE(library_, nullptr) << error;
        create_ = reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library_, "f_create_obj"));
        release_ =
            reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(library_, "f_release_obj"));
        ASSERT_TRUE(create_ && release_);
    }
    // The object's code lives in the library, so the release comes before the unload. The null
    // checks cover a SetUp that stopped at a failed assertion before either value was set.
    void TearDown() override {
        if (release_) release_(0, 0);
        if (library_) winport::free_module(library_);
    }

    // Declaration order matters: host_ is built from folder_, and stores_ from both, while
    // destruction runs the other way round.
    TempFolder folder_;
    stores_host host_{folder_.wide("")};
    module_set stores_{host_, folder_.path().string(), false};
    void* library_ = nullptr;
    qel::kx::f_create_obj_t create_ = nullptr;
    qel::kx::f_release_obj_t release_ = nullptr;
};

TEST_F(TalkpaneModule, OneObjectRegisteredWithOnlyTheStoreAnswering) {
    qel::kx::idll* first = create_(0);
    qel::kx::idll* second = create_(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // add_ref returns the new count: two creates plus this call give 3, and the dec_ref below
    // brings it back to 2.
    EXPECT_EQ(first->add_ref(), 3) << "two creates hold two references";
    first->dec_ref();
    EXPECT_STREQ(first->name(), L"idll.talkpane.dll");
    EXPECT_STREQ(first->file_name(), L"talkpane.dll");
    EXPECT_STREQ(first->abi_tag(), L"qel.ferlo");
    // A recognisable non-null value shows that a failed query leaves the caller's pointer as it
    // was, instead of clearing it.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_FALSE(first->query_interface(&out, L"no_such_interface"));
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1));

    // Only the address of handle matters: both subscriptions must carry it back as their module.
    int handle = 0;
    qel::kx::regist_info info;
    info.main = &host_;
    info.module = &handle;
    qel::kx::regist_out regist_out;
    // Registration succeeds even though the service and file modules do not answer; their failures
    // are just logged.
    EXPECT_TRUE(first->on_regist(&info, &regist_out));

    const std::pair<const wchar_t*, int> expected_lines[] = {
        {L"1040 talkpane log initial ok !", 1},
        {L"524 query_interface [IImIm] from [idll.svcbridge.dll] failed", 1},
        {L"268 query_interface [IImUser] from [idll.svcbridge.dll] failed", 1},
        {L"268 query_interface [IImGroup] from [idll.svcbridge.dll] failed", 1},
        {L"524 query_interface [ifilexfer] from [idll.filexfer.dll] failed", 1},
        {L"524 query_interface [ipeerfile] from [idll.ipeerfile.dll] failed", 1},
        {L"query_interface [irecv_file_record_op]", 0},
        {L"query_interface [iat_record_op]", 0},
        {L"chat_msg_manager::init() query irecent_chat_op failed", 0},
        {L"get_recent_chat_info_list failed", 0},
    };
    // Rows with count 0 are failures that must not appear, because the data store does answer
    // those queries.
    for (const auto& [line, count] : expected_lines) EXPECT_EQ(host_.log.count(line), count) << line;

    ASSERT_EQ(host_.subscriptions.size(), 2u);
    EXPECT_EQ(host_.subscriptions[0].event_type, ev::type_data);
    EXPECT_EQ(host_.subscriptions[0].module, &handle);
    // The ids are compared as vectors, so their order counts as well as their presence.
    EXPECT_EQ(host_.subscriptions[0].ids,
              (std::vector<int32_t>{21200, 21235, 21236, 21238, 21237, 21197, 21198, 21241, 21210, 21242,
                                    21243, 21244, 21245, 21247, 21248, 21249, 21146, 21232, 21279,
                                    ev::EVT_RECEIVED_FILE_STORED}));
    const auto& service = host_.subscriptions[1];
    EXPECT_EQ(service.event_type, ev::type_service);
    EXPECT_EQ(service.module, &handle);
    EXPECT_EQ(service.ids,
              (std::vector<int32_t>{22231, 22230, 24194, 24232, 24210, 24211, 24192, 24193, 24216,
                                    24237, 24231, 24179, 24301, 24218, 24223, 24225, 24224, 24212,
                                    24213, 24214, 24215, 24196, 24197, 24208, 24292, 24284, 24332,
                                    24350, 24347, 24348, 24220, 24187, 24235, 24219, 24349}));

    // One release leaves the object alive, and with it the module's log.
    first->release();
    // The release took the count from 2 to 1, so add_ref now returns 2.
    EXPECT_EQ(first->add_ref(), 2);
    const auto lines = host_.log.lines().size();
    // A log that grows on this event shows that the remaining reference still keeps the log
    // attached.
    first->on_event(ev::type_service, ev::EVT_RECENT_SESSION_UPDATE, 0, 0, nullptr);
    EXPECT_GT(host_.log.lines().size(), lines);
}

}  // namespace
