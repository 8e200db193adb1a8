#include "svcbridge/handler_support.h"

#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"

namespace qel::pub {

kx::istr* NewText(const std::wstring& text) {
    return new kx::str_impl(text);
}

qel::glb::icommon_data_mgr* commonData() {
    qel::kx::statebank_wrapper* globalData = bridgeState().globalData;
    return globalData ? globalData->common_data_mgr.get() : nullptr;
}

}  // namespace qel::pub
