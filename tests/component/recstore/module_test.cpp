// The module object: exports, registration and the object factory.
#include "winport/module.h"

#include <cwchar>

#include "interface/module_exports.h"
#include "recstore/databases.h"
#include "recstore_fixture.h"
#include "test_folders.h"

namespace {

TEST(RecstoreLibrary, CreateTwiceHandsOutOneObjectWithTwoReferences) {
    std::string error;
    void* library = winport::load_module(widen(test_folders::dist("/bin/recstore.dll")), &error);
    ASSERT_NE(library, nullptr) << error;
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library, "f_create_obj"));
    ASSERT_NE(create, nullptr);
    qel::kx::idll* first = create(0);
    qel::kx::idll* second = create(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->add_ref(), 3);  // two creates, and this one
    first->release();
    EXPECT_STREQ(first->name(), L"idll.recstore.dll");
    EXPECT_STREQ(first->file_name(), L"recstore.dll");
    first->release();
    first->release();
    // The last release forgot the object: a new create makes a fresh one with one reference.
    qel::kx::idll* again = create(0);
    EXPECT_EQ(again->add_ref(), 2);
    again->release();
    reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(library, "f_release_obj"))(0, 0);
    winport::free_module(library);
}

using RecstoreModule = RecstoreTest;

TEST_F(RecstoreModule, RegistrationWritesItsLogLineAndTakesTheHandles) {
    EXPECT_EQ(host_.log.count(L"1040 recstore log initial ok !"), 1);
    const recstore::database_handles& handles = recstore::databases();
    EXPECT_EQ(handles.user, handle(L"isqlite3_db"));
    EXPECT_EQ(handles.system, handle(L"isys_cfg"));
    EXPECT_EQ(handles.enterprise, handle(L"ient_db"));
    EXPECT_EQ(handles.browser, handle(L"icef_db"));
}

TEST_F(RecstoreModule, WithTwoHandlesOnlyTheOthersStayNullAndTheirWritesAreDroppedWithALine) {
    stop_store();
    host_.data_handles = {L"isqlite3_db", L"isys_cfg"};
    start_store();
    const recstore::database_handles& handles = recstore::databases();
    EXPECT_NE(handles.user, nullptr);
    EXPECT_NE(handles.system, nullptr);
    EXPECT_EQ(handles.enterprise, nullptr);
    EXPECT_EQ(handles.business, nullptr);
    EXPECT_EQ(handles.ui_settings, nullptr);
    EXPECT_EQ(handles.browser, nullptr);

    ASSERT_TRUE(recstore::post_write(recstore::write_queue::enterprise,
                                     std::make_unique<qel::data::thrd_data_t>(L"delete from ent_info;")));
    ASSERT_TRUE(recstore::post_write(
        recstore::write_queue::user,
        std::make_unique<qel::data::thrd_data_t>(L"insert into config (key, value) values ('k', 'v');")));
    ASSERT_TRUE(store_->enterprise_writer().drain());
    drain_user();
    EXPECT_EQ(host_.log.count(L"268 g_db_ent drops a write of type 0: its database is not open"), 1);
    EXPECT_EQ(user_rows("select key, value from config", 2), "k|v\n");
}

TEST_F(RecstoreModule, FactoryMakesANewObjectPerRequestByNameAndById) {
    struct request {
        const wchar_t* name;  // null: by id
        int32_t id;
        const wchar_t* made;  // the object's name(); null: refused
    };
    const request requests[] = {
        {L"isync_msg_op", 0, L"isync_msg_op"},
        {nullptr, 4207, L"isync_msg_op"},
        {L"isync_msg_info", 0, L"isync_msg_info"},
        {nullptr, 4206, L"isync_msg_info"},
        {L"irecent_chat_op", 0, L"irecent_chat_op"},
        {nullptr, 4182, L"irecent_chat_info"},
        {L"ilogin_info_op", 0, L"ilogin_info_op"},
        {nullptr, 4180, L"ilogin_info"},
        {L"ivec_str", 0, L"ivec_str"},
        // Unknown texts and ids and a name that is only an id's.
        {L"ISYNC_MSG_OP", 0, nullptr},
        {L"isync_msg_op ", 0, nullptr},
        {L"ipush_msg_op", 0, nullptr},
        {nullptr, 4158, nullptr},
        {nullptr, 5001, nullptr},
        {nullptr, 0, nullptr},
        {L"iuser_op", 0, L"iuser_op"},
        {nullptr, 4167, L"iuser_info"},
        {nullptr, 4195, L"ihotkey"},
        {nullptr, 4197, L"ipush_msg_op"},
        {L"irecv_file_record_op", 0, L"irecv_file_record_op"},
        {nullptr, 4211, L"ibusi_notice_center"},
        {nullptr, 4204, L"ienterprise_op"},
        {L"idepart_info", 0, L"idepart_info"},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name ? std::wstring(r.name) : L"id " + std::to_wstring(r.id));
        void* sentinel = reinterpret_cast<void*>(0x1);
        void* first = sentinel;
        void* second = sentinel;
        const bool made =
            r.name ? store_->query_interface(&first, r.name) && store_->query_interface(&second, r.name)
                   : store_->query_interface_by_iid(&first, r.id) &&
                         store_->query_interface_by_iid(&second, r.id);
        if (!r.made) {
            EXPECT_FALSE(made);
            EXPECT_EQ(first, sentinel);
            continue;
        }
        ASSERT_TRUE(made);
        auto* a = static_cast<qel::kx::interface_base*>(first);
        auto* b = static_cast<qel::kx::interface_base*>(second);
        EXPECT_NE(a, b);
        EXPECT_STREQ(a->name(), r.made);
        EXPECT_EQ(a->add_ref(), 2);  // a new object carries one reference
        a->release();
        a->release();
        b->release();
    }
}

TEST_F(RecstoreModule, ANewStringListIsEmpty) {
    auto* list = make<qel::kx::ivec_str>(L"ivec_str");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 0);
    list->push_back(L"a");
    list->release();
}

}  // namespace
