#pragma once

// The bridge's handlers over the real global data in-process: statebank's module over the real
// data.dll and recstore.dll (StatebankTest), its managers bound to the table the handlers read
// (as registration binds them), the signed-in user's number set, and the bridge's events
// recorded.

#include <memory>

#include "event_recorder.h"
#include "interface/statebank_wrapper.h"
#include "statebank_fixture.h"
#include "svcbridge/bridge_state.h"

namespace svcbridge_test {

// Binds every manager the contact and notice handlers use to `table`, the common data too.
void BindGlobalData(statebank::dll_object& bank, qel::kx::statebank_wrapper& table);

template <class Base>
class WithBridgeGlobals : public Base {
protected:
    static constexpr uint32_t kOwnNumber = 1001;

    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        BindGlobalData(*this->bank_, table_);
        table_.user_mgr.set_user_number(kOwnNumber);
        recorder_ = std::make_unique<EventRecorder>();
        qel::pub::bridgeState().globalData = &table_;
    }
    void TearDown() override {
        qel::pub::bridgeState().globalData = nullptr;
        recorder_.reset();
        Base::TearDown();
    }

    qel::kx::statebank_wrapper table_;
    std::unique_ptr<EventRecorder> recorder_;
};

}  // namespace svcbridge_test
