#pragma once

#include <cstdint>
#include <string>

#include "interface/event_param.h"
#include "interface/imain.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"

// What the notification centre's sources share: its log source, text reads of record members,
// and the host's bridge facades and event queue as the module object holds them.
namespace statebank::notice_center {

#define NOTICE_LOG(level, ...)                                                                             \
    log_interface::instance()->write((level), L"src/component/statebank/notice_center_mgr_impl", __LINE__, \
                                     __VA_ARGS__)

// The text of a record member; a missing string object reads as empty.
inline const wchar_t* text(qel::kx::istr* value) {
    return value ? value->c_str() : L"";
}
inline bool is_empty(const wchar_t* value) {
    return !value || !*value;
}
inline bool same(qel::kx::istr* value, const wchar_t* other) {
    return other && std::wcscmp(text(value), other) == 0;
}
// Private content is logged by its length only.
inline int32_t length_of(const wchar_t* value) {
    return value ? static_cast<int32_t>(std::wcslen(value)) : 0;
}
inline void assign(qel::kx::istr* target, const wchar_t* value) {
    if (target) target->assign(value ? value : L"");
}

// The host the module registered with; null before registration.
qel::kx::imain* host();

// The bridge facade (one reference for the caller) or null.
template <class Facade>
Facade* bridge_facade() {
    return qel::kx::query_module_as<Facade>(host(), qel::kx::module_ids::svcbridge);
}

// Queues an event of type 0 on the host; the payload carries `first` and `second` (one
// reference each, handed over). Without a host both are released and nothing is posted.
void post(int32_t event_id, qel::kx::interface_base* first, intptr_t wparam, qel::kx::interface_base* second,
          intptr_t lparam);

// A new string object holding `value`.
qel::kx::istr* new_text(const wchar_t* value);

}  // namespace statebank::notice_center
