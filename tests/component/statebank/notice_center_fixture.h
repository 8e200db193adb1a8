#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "idle_im.h"
#include "interface/notice_interface.h"
#include "interface/pub/iim_biz_notify.h"
#include "interface/pub/iim_im.h"
#include "interface/pub_session.h"
#include "statebank/notice_center_mgr_impl.h"
#include "statebank_fixture.h"

// The bridge's business-notification facade: records each request as "Name" or "Name:code".
class recording_biz_notify : public qel::pub::IImBizNotify {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"IImBizNotify"; }
    uint32_t GetNotifications() override { return note(L"GetNotifications"); }
    uint32_t GetBizGroup(const std::wstring& code) override { return note(L"GetBizGroup:", code.c_str()); }
    uint32_t GetBizGroups() override { return note(L"GetBizGroups"); }
    uint32_t GetBizType(const std::wstring& code) override { return note(L"GetBizType:", code.c_str()); }
    uint32_t GetBizTypes() override { return note(L"GetBizTypes"); }
    uint32_t GetBizTypesByGroup(const std::wstring& code) override {
        return note(L"GetBizTypesByGroup:", code.c_str());
    }
    uint32_t GetEventTemplate(const std::wstring& code) override {
        return note(L"GetEventTemplate:", code.c_str());
    }
    uint32_t GetEventTemplates(const std::wstring& code) override {
        return note(L"GetEventTemplates:", code.c_str());
    }
    uint32_t GetBizTemplate(const std::wstring& code) override {
        return note(L"GetBizTemplate:", code.c_str());
    }
    uint32_t GetBizTemplates(const std::wstring& code) override {
        return note(L"GetBizTemplates:", code.c_str());
    }

    std::vector<std::wstring> calls();
    void forget();

private:
    uint32_t note(const std::wstring& what, const wchar_t* code = nullptr);
    std::mutex mutex_;
    std::vector<std::wstring> calls_;
};

// The bridge's message facade: records page requests (answering ids from 100 on) and extended
// data; `on_update` runs inside UpdateExtendData.
class recording_im : public idle_im {
public:
    struct page_request {
        uint32_t session_id;
        uint32_t session_type;
        uint64_t time;
        uint32_t count;
        bool flags[4];
    };
    uint32_t GetMessageRecord(uint32_t session_id, uint32_t session_type, uint64_t time, uint8_t count,
                              bool flag1, bool flag2, bool flag3, bool flag4) override;
    bool UpdateExtendData(const std::wstring& msg_id, const std::string& extend_data) override;

    std::vector<page_request> pages();
    std::vector<std::pair<std::wstring, std::string>> extend_data();
    std::function<void()> on_update;

private:
    std::mutex mutex_;
    uint32_t next_request_ = 100;
    std::vector<page_request> pages_;
    std::vector<std::pair<std::wstring, std::string>> extend_data_;
};

class recording_session : public qel::pub::IPubSession {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"IPubSession"; }
    uint32_t RecentSessionMaintain(uint32_t session_id, uint32_t session_type, int32_t option) override {
        std::lock_guard hold(mutex_);
        maintained.push_back({session_id, session_type, static_cast<uint32_t>(option)});
        return 1;
    }
    std::vector<std::vector<uint32_t>> maintained;

private:
    std::mutex mutex_;
};

// One posted system event; the test holds the payload's references until TearDown.
struct posted_event {
    int32_t id;
    intptr_t wparam;
    intptr_t lparam;
    qel::kx::interface_base* first;
    qel::kx::interface_base* second;
};

// The real notification centre of statebank over the real business database, with the three
// bridge facades answered by recording fakes, the host's events recorded and a stand-in for
// the common-data manager's template rendering (the rendered plain text is "format|data";
// data that does not start with "{" does not parse).
class NoticeCenterTest : public StatebankTest {
protected:
    void SetUp() override;
    void TearDown() override;

    statebank::notice_center_mgr_impl* center();
    std::string biz_rows(const char* sql, int32_t columns = 1);
    // Waits (bounded) until the business write thread has left these rows.
    bool biz_rows_become(const char* sql, int32_t columns, const std::string& rows);

    void add_group(const wchar_t* code, int32_t version, int32_t role_id = 0, uint16_t role_type = 0);
    void add_type(const wchar_t* code, const wchar_t* group, int32_t version, int32_t role_id = 0,
                  uint16_t role_type = 0, const wchar_t* type_name = L"");
    void add_event_template(const wchar_t* event_code, const wchar_t* type, int32_t version);
    void add_biz_template(const wchar_t* code, const wchar_t* type, int32_t version);
    // Group "g" (1), types "friend" and "biz" in it (1, role 7/1 and 8/1), event templates of the
    // friend codes and business template "tpl" (1).
    void configure();

public:
    struct event_fields {
        const wchar_t* msg_id;
        const wchar_t* event_code;
        int64_t time;
        int32_t user = 1;
        int32_t group = 0;
        const wchar_t* business_id = L"";
        const wchar_t* type = L"friend";
        const wchar_t* version = L"1-1-1";
        const wchar_t* data = L"{}";
        int32_t origin = 0;
    };

protected:
    // A new event notice (one reference, handed over by the inserts).
    qel::data::IEventNoticeInfo* event_notice(const event_fields& fields);
    qel::data::IBizNoticeInfo* biz_notice(const wchar_t* msg_id, int64_t time, const wchar_t* subject = L"s",
                                          const wchar_t* type = L"biz", int32_t origin = 0);

    std::vector<posted_event> events(int32_t id);
    // The texts of a posted string vector, and the msgIds of a posted record list.
    static std::vector<std::wstring> texts_of(qel::kx::interface_base* vector);
    template <class Record>
    static std::vector<std::wstring> ids_of(qel::kx::interface_base* list);
    // Whether the centre caches an event notice of the type under that msgId.
    bool has_event(const wchar_t* msg_id, const wchar_t* type = L"friend");
    qel::glb::itype_show_info* show(const wchar_t* type);

    recording_biz_notify notify_;
    recording_im im_;
    recording_session session_;
    bool bridge_up_ = true;

private:
    std::mutex events_mutex_;
    std::vector<posted_event> events_;
    std::vector<qel::glb::itype_show_info*> shows_;
};

template <class Record>
std::vector<std::wstring> NoticeCenterTest::ids_of(qel::kx::interface_base* list) {
    std::vector<std::wstring> ids;
    auto* records = static_cast<qel::kx::ivec_dll*>(list);
    for (records->move_first(); !records->is_end(); records->move_next())
        ids.push_back(static_cast<Record*>(records->get())->msgId->c_str());
    return ids;
}
