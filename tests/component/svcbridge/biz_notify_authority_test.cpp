// The page-authority and business-notice facades as plug-ins find them, and the events their
// result handlers post.
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "bridge_log.h"
#include "fake_host.h"
#include "interface/istr.h"
#include "interface/pub/iconfig.h"
#include "interface/pub/iim_auth.h"
#include "interface/pub/iim_authority.h"
#include "interface/pub/iim_biz_notify.h"
#include "svcbridge/biz_notify_handler.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/facades.h"
#include "svcbridge/request_mgr.h"

namespace {

using qel::pub::BizNotifyHandler;
using parlo::service::result::BaseResult;

// How a plug-in sees what it found under a name.
template <class Interface>
qel::kx::interface_base* as(void* found) {
    // The pointer arrives as void*, so it must first be cast to the interface it was looked up as;
    // the return then converts it to interface_base with any pointer adjustment that base needs.
    return static_cast<Interface*>(found);
}

TEST(BridgeFacades, EachFacadeIsOneObjectFoundByItsExactNameAndAnsweringIt) {
    const std::pair<const wchar_t*, qel::kx::interface_base* (*)(void*)> facades[] = {
        {L"IImAuth", as<qel::pub::IImAuth>},
        {L"IImAuthority", as<qel::pub::IImAuthority>},
        {L"IImBizNotify", as<qel::pub::IImBizNotify>},
        {L"IConfig", as<qel::pub::IConfig>},
    };
    std::vector<void*> found;
    // Two lookups of one name must give the same pointer, and the object's own name() must equal
    // the name it was found by.
    for (const auto& [name, view] : facades) {
        void* first = nullptr;
        void* second = nullptr;
        ASSERT_TRUE(qel::pub::FindFacade(&first, name)) << name;
        ASSERT_TRUE(qel::pub::FindFacade(&second, name)) << name;
        EXPECT_EQ(first, second) << name;
        qel::kx::interface_base* facade = view(first);
        facade->release();
        EXPECT_STREQ(facade->name(), name);
        found.push_back(first);
    }
    // Compares each pair once, six comparisons for the four facades, so two names answered by one
    // shared object would show up here.
    for (size_t i = 0; i < found.size(); ++i)
        for (size_t j = i + 1; j < found.size(); ++j) EXPECT_NE(found[i], found[j]);
    // Near misses that must not match: other letter case, a trailing space, a name with an extra
    // letter and a bare prefix. The out pointer has to be null after the failed lookup.
    for (const wchar_t* name : {L"iimauth", L"IImAuth ", L"IImAuthorityX", L"IImBiz", L"IIMBIZNOTIFY"}) {
        void* out = nullptr;
        EXPECT_FALSE(qel::pub::FindFacade(&out, name)) << name;
        EXPECT_EQ(out, nullptr) << name;
    }
}

struct AuthorityPosted {
    int32_t id;
    intptr_t wparam;
    std::wstring codeText;  // the text wparam names, when it is the first object
};

// One handler of the table: the request it completes, the events of its two outcomes (0: none)
// and whether they carry the request's code as a text (wparam and first object) rather than
// nothing.
enum class Carries { nothing, codeText };
// The handler is called with a request id and a result code; code 200 selects succeeded, the other
// tested code selects failed.
struct HandlerCase {
    const char* request;
    std::function<void(uint32_t, int32_t)> answer;
    int32_t succeeded, failed;
    Carries carries;
};

// Result is deduced from the handler's parameter, which lets handlers with different result types
// share the one signature the table stores.
template <class Result>
std::function<void(uint32_t, int32_t)> with(void (*handler)(uint32_t, std::shared_ptr<Result>)) {
    return [handler](uint32_t id, int32_t code) {
        auto result = std::make_shared<Result>();
        // Only the code is set; the rest of the result stays as constructed, so handlers run on an
        // answer without data.
        result->resultcode = code;
        handler(id, result);
    };
}

class ResultHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        host.set_event_sink(
            [this](int32_t, int32_t id, intptr_t wparam, intptr_t, qel::kx::event_param* param) {
                // The text is copied before the objects are released, since the string may not
                // outlive its release. It stays empty unless wparam is the address of the first
                // object.
                std::wstring text;
                if (param && param->obj1 && wparam == reinterpret_cast<intptr_t>(param->obj1))
                    text = static_cast<qel::kx::istr*>(param->obj1)->c_str();
                // The subscriber's share of the payload.
                if (param && param->obj1) param->obj1->release();
                if (param && param->obj2) param->obj2->release();
                posted.push_back({id, wparam, text});
            });
        qel::pub::bridgeState().host = &host;
    }
    // The bridge state outlives the fixture while the host is a member of it, so the pointer is
    // cleared before the host is destroyed.
    void TearDown() override { qel::pub::bridgeState().host = nullptr; }

    svcbridge_test::BridgeLog log;
    fake_host host;
    std::vector<AuthorityPosted> posted;
};

TEST_F(ResultHandlers, EachBusinessNoticeAnswerPostsItsOperationsSuccessOrFailureWithTheCode) {
    using H = BizNotifyHandler;
    const HandlerCase cases[] = {
        {"BizNotify::GetNotifications", with(H::OnGetNotifications), 24276, 24277, Carries::nothing},
        {"BizNotify::GetBizGroup", with(H::OnGetBizGroup), 24286, 24287, Carries::codeText},
        {"BizNotify::GetBizGroups", with(H::OnGetBizGroups), 24278, 24279, Carries::nothing},
        {"BizNotify::GetBizType", with(H::OnGetBizType), 24288, 24289, Carries::codeText},
        {"BizNotify::GetBizTypes", with(H::OnGetBizTypes), 24280, 24281, Carries::nothing},
        {"BizNotify::GetBizTypesByGroup", with(H::OnGetBizTypesByGroup), 0, 0, Carries::nothing},
        {"BizNotify::GetEventTemplate", with(H::OnGetEventTemplate), 24292, 24293, Carries::codeText},
        {"BizNotify::GetEventTemplates", with(H::OnGetEventTemplates), 24284, 24285, Carries::codeText},
        {"BizNotify::GetBizTemplate", with(H::OnGetBizTemplate), 24290, 24291, Carries::codeText},
        {"BizNotify::GetBizTemplates", with(H::OnGetBizTemplates), 24282, 24283, Carries::codeText},
    };
    // Incremented before each use: ten rows with two codes each file ids 9601 to 9620, so id 1
    // below never belongs to a filed request.
    uint32_t id = 9600;
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.request);
        for (const int32_t code : {200, 60101}) {
            posted.clear();
            // The handler can only get the text "code" from these filed parameters, because the
            // result it receives carries just the number.
            qel::pub::requestMgr().AddRequest(++id, qel::pub::MakeParamList(std::wstring(L"code")),
                                              c.request);
            c.answer(id, code);
            // For GetBizType, 200 expects event 24288 and 60101 expects 24289.
            const int32_t expected = code == 200 ? c.succeeded : c.failed;
            // Only the GetBizTypesByGroup row has no events. The continue skips the event checks
            // for this code, but the unfiled answer after the loop is still tried.
            if (expected == 0) {
                EXPECT_TRUE(posted.empty());
                continue;
            }
            // An assert, since indexing posted[0] below needs an element.
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].id, expected);
            switch (c.carries) {
                case Carries::nothing:
                    EXPECT_EQ(posted[0].wparam, 0);
                    break;
                case Carries::codeText:
                    // Checks wparam as well, because the sink records a text only when wparam
                    // names the first object.
                    EXPECT_EQ(posted[0].codeText, L"code");
                    break;
            }
        }
        // An answer to nothing filed posts nothing.
        posted.clear();
        c.answer(1, 200);
        EXPECT_TRUE(posted.empty());
    }
}

}  // namespace
