#include "svcbridge/dll_object.h"

#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "parlo/sdk.h"
#include "svcbridge/biz_notice_worker.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/facades.h"
#include "svcbridge/parlo_config_impl.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/sdk_runtime.h"

namespace qel::pub {
namespace {

dll_object* g_module = nullptr;

}  // namespace

dll_object::dll_object() : dll_object_base(qel::kx::module_files::svcbridge) {
    // An earlier module object of this process closed both on its way out.
    requestMgr().Reopen();
    bizNoticeWorker().Restart();
    g_module = this;
}

dll_object::~dll_object() {
    requestMgr().StopRetryThread();
    bizNoticeWorker().Stop();
    SDKShutdown();
    bridgeState().host = nullptr;
    bridgeState().globalData = nullptr;
    if (g_module == this) g_module = nullptr;
}

bool dll_object::query_interface(void** out, const wchar_t* name) {
    return FindFacade(out, name);
}

bool dll_object::on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) {
    main_ = info ? info->main : nullptr;
    bridgeState().host = main_;
    log_interface::instance()->bind(main_, name(), L"svcbridge", QEL_WFILE, __LINE__);
    statebank_.init(main_);
    bridgeState().globalData = &statebank_;
    SDKRuntime::SDKInitialize(main_);
    configFacade().GetConfigsNoLogin();
    configFacade().GetLatestVersion();
    return true;
}

dll_object* module_object() {
    return g_module;
}

}  // namespace qel::pub
