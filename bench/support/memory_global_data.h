#pragma once

// The global data's managers (statebank's own) under a stand-in host, in memory only: the data
// and record-store modules it keeps are present and answer nothing. For benchmarks of plug-ins
// that read the global data; also the median and timing helpers they share.
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fake_host.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "statebank/dll_object.h"
#include "bench_median.h"

namespace bench {

class memory_global_data {
public:
    // False when the global data did not start.
    bool start() {
        bank_ = dynamic_cast<statebank::dll_object*>(bank_module::create());
        host_.set_finder([this](void** out, const std::wstring& module_id, const std::wstring& name) {
            return module_id == qel::kx::module_ids::statebank && bank_->query_interface(out, name.c_str());
        });
        qel::kx::regist_info info;
        info.main = &host_;
        qel::kx::regist_out registered;
        return bank_ && bank_->on_regist(&info, &registered) && data_.init(&host_) && data_.enterprise_mgr;
    }
    ~memory_global_data() {
        if (bank_) bank_module::destroy();
    }
    fake_host& host() { return host_; }
    qel::kx::statebank_wrapper& data() { return data_; }

private:
    using bank_module = qel::kx::single_module_object<statebank::dll_object>;

    class absent_store : public qel::kx::idll {
    public:
        void release() override {}
        const wchar_t* name() override { return L"absent_store"; }
        const wchar_t* file_name() override { return L"absent_store"; }
        bool query_interface(void**, const wchar_t*) override { return false; }
    };
    class store_host : public fake_host {
    public:
        bool query_interface(void** out, const wchar_t* name) override {
            if (!out || !name) return false;
            const std::wstring asked = name;
            if (asked != qel::kx::module_ids::data && asked != qel::kx::module_ids::recstore) return false;
            *out = static_cast<qel::kx::idll*>(&store_);
            return true;
        }

    private:
        absent_store store_;
    };

    store_host host_;
    statebank::dll_object* bank_ = nullptr;
    qel::kx::statebank_wrapper data_;
};

// Milliseconds `work` took.
inline double timed_ms(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace bench
