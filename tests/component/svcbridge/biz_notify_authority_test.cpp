// The page-authority and business-notice facades as plug-ins find them, and the events their
// result handlers post.
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "bridge_log.h"
#include "fake_host.h"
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
    for (size_t i = 0; i < found.size(); ++i)
        for (size_t j = i + 1; j < found.size(); ++j) EXPECT_NE(found[i], found[j]);
    for (const wchar_t* name : {L"iimauth", L"IImAuth ", L"IImAuthorityX", L"IImBiz", L"IIMBIZNOTIFY"}) {
        void* out = nullptr;
        EXPECT_FALSE(qel::pub::FindFacade(&out, name)) << name;
        EXPECT_EQ(out, nullptr) << name;
    }
}

struct Posted {
    int32_t id;
    intptr_t wparam;
};

// One handler of the table: the request it completes and the events of its two outcomes
// (0: none).
struct HandlerCase {
    const char* request;
    std::function<void(uint32_t, int32_t)> answer;
    int32_t succeeded, failed;
};

template <class Result>
std::function<void(uint32_t, int32_t)> with(void (*handler)(uint32_t, std::shared_ptr<Result>)) {
    return [handler](uint32_t id, int32_t code) {
        auto result = std::make_shared<Result>();
        result->resultcode = code;
        handler(id, result);
    };
}

class ResultHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        host.set_event_sink([this](int32_t, int32_t id, intptr_t wparam, intptr_t, qel::kx::event_param*) {
            posted.push_back({id, wparam});
        });
        qel::pub::bridgeState().host = &host;
    }
    void TearDown() override { qel::pub::bridgeState().host = nullptr; }

    svcbridge_test::BridgeLog log;
    fake_host host;
    std::vector<Posted> posted;
};

TEST_F(ResultHandlers, EachBusinessNoticeAnswerPostsItsOperationsSuccessOrFailureWithTheCode) {
    using H = BizNotifyHandler;
    const HandlerCase cases[] = {
        {"BizNotify::GetNotifications", with(H::OnGetNotifications), 24276, 24277},
        {"BizNotify::GetBizGroup", with(H::OnGetBizGroup), 24286, 24287},
        {"BizNotify::GetBizGroups", with(H::OnGetBizGroups), 24278, 24279},
        {"BizNotify::GetBizType", with(H::OnGetBizType), 24288, 24289},
        {"BizNotify::GetBizTypes", with(H::OnGetBizTypes), 24280, 24281},
        {"BizNotify::GetBizTypesByGroup", with(H::OnGetBizTypesByGroup), 0, 0},
        {"BizNotify::GetEventTemplate", with(H::OnGetEventTemplate), 24292, 24293},
        {"BizNotify::GetEventTemplates", with(H::OnGetEventTemplates), 24284, 24285},
        {"BizNotify::GetBizTemplate", with(H::OnGetBizTemplate), 24290, 24291},
        {"BizNotify::GetBizTemplates", with(H::OnGetBizTemplates), 24282, 24283},
    };
    uint32_t id = 9600;
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.request);
        for (const int32_t code : {200, 60101}) {
            posted.clear();
            qel::pub::requestMgr().AddRequest(++id, qel::pub::MakeParamList(std::wstring(L"code")),
                                              c.request);
            c.answer(id, code);
            const int32_t expected = code == 200 ? c.succeeded : c.failed;
            if (expected == 0) {
                EXPECT_TRUE(posted.empty());
                continue;
            }
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].id, expected);
            EXPECT_EQ(posted[0].wparam, code);
        }
        // An answer to nothing filed posts nothing.
        posted.clear();
        c.answer(1, 200);
        EXPECT_TRUE(posted.empty());
    }
}

}  // namespace
