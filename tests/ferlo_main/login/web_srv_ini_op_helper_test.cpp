// Reading service addresses through the global data's web configuration.
#include "ferlo_host/web_srv_ini_op_helper.h"

#include "ferlo_host/main_object.h"
#include "interface/istr.h"
#include "login_tree.h"

using namespace ferlo;

// Asks one helper before the components load, when it can only hand back the caller's fallback,
// and a second one afterwards, when it is bound to the global data and reads the configured
// addresses.
class WebConfigHelper : public LoginTree {};

TEST_F(WebConfigHelper, ReadsTheAddressWithItsMacrosExpandedOrTheFallback) {
    web_srv_ini_op_helper unbound;
    EXPECT_FALSE(unbound.init(&manager->main())) << "the global data is not loaded yet";
    EXPECT_EQ(unbound.get_url(L"pc_crash_log_url", L"fallback"), L"fallback");
    EXPECT_EQ(unbound.get_url(L"pc_crash_log_url", nullptr), L"");

    load_components();
    web_srv_ini_op_helper helper;
    ASSERT_TRUE(helper.init(&manager->main()));
    void* found = nullptr;
    ASSERT_TRUE(manager->main().query_interface_ex(&found, L"idll.statebank.dll", L"iweb_srv_ini_op"));
    auto* op = static_cast<qel::glb::iweb_srv_ini_op*>(found);
    // The address is set after init, so the helper has to read the live configuration. What
    // replaces #SID is compared with get_sid, not with a fixed text.
    op->set_string(L"DEFAULT", L"pc_crash_log_url", L"http://crash.example/#SID/up");
    qel::kx::str_impl sid;
    op->get_sid(&sid);
    op->release();

    EXPECT_EQ(helper.get_url(L"pc_crash_log_url", L""),
              std::wstring(L"http://crash.example/") + sid.c_str() + L"/up");
    EXPECT_EQ(helper.get_url(L"pc_no_such_key", L"http://fallback/"), L"http://fallback/");
    EXPECT_EQ(helper.get_url(nullptr, L"x"), L"x");
}
