#include "interface/interface_base.h"

namespace qel::kx {

interface_base::~interface_base() = default;

void interface_base::lock() {
    section_.lock();
}

void interface_base::unlock() {
    section_.unlock();
}

void interface_base::release() {
    if (dec_ref() == 0) delete this;
}

bool interface_base::query_interface_by_iid(void**, int32_t) {
    return false;
}

int32_t interface_base::iid() {
    return 0;
}

int32_t interface_base::add_ref() {
    return ref_count_.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t interface_base::dec_ref() {
    return ref_count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
}

const wchar_t* interface_base::abi_tag() {
    return abi_tag_text;
}

}  // namespace qel::kx
