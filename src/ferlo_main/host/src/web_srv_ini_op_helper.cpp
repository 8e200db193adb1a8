#include "ferlo_host/web_srv_ini_op_helper.h"

#include "interface/istr.h"
#include "interface/module_ids.h"

namespace ferlo {

bool web_srv_ini_op_helper::init(qel::kx::imain* main) {
    void* found = nullptr;
    if (!main || !main->query_interface_ex(&found, qel::kx::module_ids::statebank, L"iweb_srv_ini_op") ||
        !found) {
        reset(nullptr);
        return false;
    }
    reset(static_cast<qel::glb::iweb_srv_ini_op*>(found));
    return true;
}

void web_srv_ini_op_helper::reset(qel::glb::iweb_srv_ini_op* op) {
    if (op_) op_->release();
    op_ = op;
}

std::wstring web_srv_ini_op_helper::get_url(const wchar_t* key, const wchar_t* fallback) const {
    const wchar_t* const given = fallback ? fallback : L"";
    if (!op_ || !key) return given;
    qel::kx::str_impl value;
    op_->get_url(key, given, &value);
    qel::kx::istr* expanded = nullptr;
    if (!op_->get_url_config(value.c_str(), &expanded) || !expanded) {
        if (expanded) expanded->release();
        return value.c_str();
    }
    std::wstring result = expanded->c_str() ? expanded->c_str() : L"";
    expanded->release();
    return result;
}

}  // namespace ferlo
