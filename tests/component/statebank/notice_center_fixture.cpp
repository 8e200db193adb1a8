#include "notice_center_fixture.h"

#include <chrono>

#include "hang_guard.h"
#include "interface/module_ids.h"
#include "table_rows.h"

// The result serves as the request id and is the number of calls recorded so far: the third call
// returns 3. A null code must be tested for first, since appending a null pointer to a string is
// undefined.
uint32_t recording_biz_notify::note(const std::wstring& what, const wchar_t* code) {
    std::lock_guard hold(mutex_);
    calls_.push_back(code ? what + code : what);
    return static_cast<uint32_t>(calls_.size());
}

std::vector<std::wstring> recording_biz_notify::calls() {
    std::lock_guard hold(mutex_);
    return calls_;
}

// The numbering restarts as well, so the next request gets id 1 again.
void recording_biz_notify::forget() {
    std::lock_guard hold(mutex_);
    calls_.clear();
}

uint32_t recording_im::GetMessageRecord(uint32_t session_id, uint32_t session_type, uint64_t time,
                                        uint8_t count, bool flag1, bool flag2, bool flag3, bool flag4) {
    std::lock_guard hold(mutex_);
    pages_.push_back({session_id, session_type, time, count, {flag1, flag2, flag3, flag4}});
    // The first request gets 100, the next 101. Tests hand this number back with the page that
    // answers the request.
    return next_request_++;
}

bool recording_im::UpdateExtendData(const std::wstring& msg_id, const std::string& extend_data) {
    {
        // The lock ends with this block, before on_update runs. The callback may wait for another
        // thread, and anything that reads this fake meanwhile would block if the mutex were still
        // held.
        std::lock_guard hold(mutex_);
        extend_data_.emplace_back(msg_id, extend_data);
    }
    if (on_update) on_update();
    return true;
}

std::vector<recording_im::page_request> recording_im::pages() {
    std::lock_guard hold(mutex_);
    return pages_;
}

std::vector<std::pair<std::wstring, std::string>> recording_im::extend_data() {
    std::lock_guard hold(mutex_);
    return extend_data_;
}

void NoticeCenterTest::SetUp() {
    StatebankTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so it has to be checked here
    // before host_ is used.
    if (HasFatalFailure()) return;
    void* business = nullptr;
    ASSERT_TRUE(host_.data->query_interface(&business, qel::kx::interface_names::ibiz_db));
    ASSERT_TRUE(static_cast<isqlite3_db*>(business)->init_biz_db(0));
    // bridge_up_ is read at each lookup, so a test can take the bridge away in mid-run. Other
    // modules and unknown names are reported as not found.
    host_.set_finder([this](void** out, const std::wstring& module_id, const std::wstring& name) {
        if (!bridge_up_ || module_id != qel::kx::module_ids::svcbridge) return false;
        // The cast to the interface has to come before the pointer is stored as void*, because the
        // receiver will treat it as exactly that interface.
        if (name == L"IImBizNotify")
            *out = static_cast<qel::pub::IImBizNotify*>(&notify_);
        else if (name == L"IImIm")
            *out = static_cast<qel::pub::IImIm*>(&im_);
        else if (name == L"IPubSession")
            *out = static_cast<qel::pub::IPubSession*>(&session_);
        else
            return false;
        return true;
    });
    // The sink may be called from any thread that posts, hence the lock. An event without
    // parameters is recorded with null payloads, which TearDown skips.
    host_.set_event_sink([this](int32_t, int32_t id, intptr_t wparam, intptr_t lparam,
                                qel::kx::event_param* param) {
        std::lock_guard hold(events_mutex_);
        events_.push_back({id, wparam, lparam, param ? param->obj1 : nullptr, param ? param->obj2 : nullptr});
    });
    center()->set_template_renderer(
        [](const wchar_t* data, const wchar_t* format, std::wstring& rendered, std::wstring& plain) {
            // An empty text fails here too, as its first character is the terminator. On refusal
            // both outputs stay untouched.
            if (!data || data[0] != L'{') return false;
            // The result shows which format and data were used: "apply-friend" with "{}" gives
            // "apply-friend|{}".
            rendered = plain = std::wstring(format) + L"|" + data;
            return true;
        });
}

// The held references are given back before the base class takes down its part of the setup.
void NoticeCenterTest::TearDown() {
    for (auto* copy : shows_) copy->release();
    for (auto& event : events_) {
        if (event.first) event.first->release();
        if (event.second) event.second->release();
    }
    events_.clear();
    StatebankTest::TearDown();
}

// The cast is unchecked and relies on the manager registered under this name being this class.
// Tests need the class itself for members such as set_template_renderer.
statebank::notice_center_mgr_impl* NoticeCenterTest::center() {
    return static_cast<statebank::notice_center_mgr_impl*>(
        manager<qel::glb::inotice_center_mgr>(L"inotice_center_mgr"));
}

std::string NoticeCenterTest::biz_rows(const char* sql, int32_t columns) {
    void* found = nullptr;
    EXPECT_TRUE(host_.data->query_interface(&found, qel::kx::interface_names::ibiz_db));
    return table_rows(static_cast<isqlite3_db*>(found), sql, columns);
}

// Compares the complete text every millisecond for up to three seconds, so a half-written state
// just means another try. A timeout returns false and does not fail by itself; the caller has to
// assert the result.
bool NoticeCenterTest::biz_rows_become(const char* sql, int32_t columns, const std::string& rows) {
    return hang_guard::poll_until([&] { return biz_rows(sql, columns) == rows; }, std::chrono::seconds(3),
                                  std::chrono::milliseconds(1));
}

void NoticeCenterTest::add_group(const wchar_t* code, int32_t version, int32_t role_id, uint16_t role_type) {
    qel::data::IBizGroupInfo* group = nullptr;
    ASSERT_TRUE(center()->CreateBizGroup(&group));
    group->groupCode->assign(code);
    group->version = version;
    group->roleId = role_id;
    group->roleType = role_type;
    EXPECT_TRUE(center()->InsertGroup(group));
    // Configuration inserts leave this reference with the caller, whereas a notice insert takes it
    // over. The same holds for the types and templates below.
    group->release();
}

void NoticeCenterTest::add_type(const wchar_t* code, const wchar_t* group, int32_t version, int32_t role_id,
                                uint16_t role_type, const wchar_t* type_name) {
    qel::data::IBizTypeInfo* type = nullptr;
    ASSERT_TRUE(center()->CreateBizType(&type));
    type->typeCode->assign(code);
    type->bizGroupCode->assign(group);
    type->typeName->assign(type_name);
    type->version = version;
    type->roleId = role_id;
    type->roleType = role_type;
    EXPECT_TRUE(center()->InsertType(type));
    type->release();
}

void NoticeCenterTest::add_event_template(const wchar_t* event_code, const wchar_t* type, int32_t version) {
    qel::data::IEventTemplateInfo* templ = nullptr;
    ASSERT_TRUE(center()->CreateEventTemplate(&templ));
    templ->eventCode->assign(event_code);
    templ->bizTypeCode->assign(type);
    // The event code doubles as the format, so a rendered text names the template it came from.
    templ->contentFormat->assign(event_code);
    templ->version = version;
    EXPECT_TRUE(center()->InsertEventTemplate(templ));
    templ->release();
}

void NoticeCenterTest::add_biz_template(const wchar_t* code, const wchar_t* type, int32_t version) {
    qel::data::IBizTemplateInfo* templ = nullptr;
    ASSERT_TRUE(center()->CreateBizTemplate(&templ));
    templ->templateCode->assign(code);
    templ->bizTypeCode->assign(type);
    templ->version = version;
    EXPECT_TRUE(center()->InsertBizTemplate(templ));
    templ->release();
}

// Goes from the group to its types and then to their templates, so each record refers to one
// already inserted. Codes missing here, such as "apply-enter", are uncached, and the tests of
// waiting notices depend on that.
void NoticeCenterTest::configure() {
    add_group(L"g", 1);
    add_type(L"friend", L"g", 1, 7, 1, L"Friends");
    add_type(L"biz", L"g", 1, 8, 1, L"Business");
    for (const wchar_t* code : {L"apply-friend", L"apply-friend-accept", L"apply-group"})
        add_event_template(code, L"friend", 1);
    add_biz_template(L"tpl", L"biz", 1);
}

qel::data::IEventNoticeInfo* NoticeCenterTest::event_notice(const event_fields& fields) {
    qel::data::IEventNoticeInfo* notice = nullptr;
    EXPECT_TRUE(center()->CreateEventNotice(&notice));
    // ASSERT cannot be used in a function that returns a value, so a failed creation is handled by
    // hand.
    if (!notice) return nullptr;
    notice->msgId->assign(fields.msg_id);
    notice->bizTypeCode->assign(fields.type);
    notice->eventCode->assign(fields.event_code);
    // The status is derived from the code, as in "apply-friend" giving 3, so the two cannot
    // disagree in a test.
    notice->status = center()->EventCodeToStatus(fields.event_code);
    notice->sendTime = fields.time;
    notice->userNumber = fields.user;
    notice->groupNumber = fields.group;
    notice->businessId->assign(fields.business_id);
    notice->version->assign(fields.version);
    notice->data->assign(fields.data);
    // A fixed text that rendering would replace, so a test can tell whether rendering took place.
    notice->content->assign(L"as received");
    notice->recvMode = fields.origin;
    return notice;
}

qel::data::IBizNoticeInfo* NoticeCenterTest::biz_notice(const wchar_t* msg_id, int64_t time,
                                                        const wchar_t* subject, const wchar_t* type,
                                                        int32_t origin) {
    qel::data::IBizNoticeInfo* notice = nullptr;
    EXPECT_TRUE(center()->CreateBizNotice(&notice));
    if (!notice) return nullptr;
    notice->msgId->assign(msg_id);
    notice->bizTypeCode->assign(type);
    notice->templateCode->assign(L"tpl");
    // Template "tpl" and version "1-1-1" match what configure() caches, so a notice of type "biz"
    // does not have to wait.
    notice->version->assign(L"1-1-1");
    notice->subject->assign(subject);
    notice->sendTime = time;
    notice->recvMode = origin;
    return notice;
}

// Returns the matching events in posting order. Their pointers are borrowed: the fixture still
// owns the references, so callers must not release them.
std::vector<posted_event> NoticeCenterTest::events(int32_t id) {
    std::lock_guard hold(events_mutex_);
    std::vector<posted_event> found;
    for (const auto& event : events_)
        if (event.id == id) found.push_back(event);
    return found;
}

std::vector<std::wstring> NoticeCenterTest::texts_of(qel::kx::interface_base* vector) {
    std::vector<std::wstring> texts;
    auto* strings = static_cast<qel::kx::ivec_str*>(vector);
    // Walks the vector with its own cursor, so two threads must not read the same vector at once.
    // Starting with move_first makes repeated reads give the same texts.
    for (strings->move_first(); !strings->is_end(); strings->move_next()) texts.push_back(strings->get());
    return texts;
}

bool NoticeCenterTest::has_event(const wchar_t* msg_id, const wchar_t* type) {
    qel::data::IEventNoticeInfo* out = nullptr;
    const bool found = center()->GetEventNotice(type, msg_id, &out);
    // Released whether or not the notice was found, since a miss hands out a new empty record.
    if (out) out->release();
    return found;
}

qel::glb::itype_show_info* NoticeCenterTest::show(const wchar_t* type) {
    qel::glb::itype_show_info* copy = nullptr;
    if (!center()->GetTypeShow(type, &copy)) return nullptr;
    // The fixture keeps the reference, so tests use the pointer without releasing it. It stays
    // valid until TearDown.
    shows_.push_back(copy);
    return copy;
}
