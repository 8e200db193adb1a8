#pragma once

#include <cstdint>
#include <string>

namespace qel::homeview {

// The members a page of that kind hands to "clientCall", as a JSON array of {"id", "name"}: the
// user; every member of the department and its sub-departments; every tribe member. Empty when
// the department or tribe has more members than the business-tribe limit.
std::wstring page_members_json(int32_t kind, const std::wstring& id, uint32_t ent_id);

// The service address configured under `key` (common macros replaced), empty when none.
std::wstring configured_url(const std::wstring& key);

// `url` with every "#ENTERID" replaced by the enterprise id in decimal.
std::wstring replace_enterprise_id(std::wstring url, uint32_t ent_id);
// A page address of a command with its enterprise id: `replace_enterprise_id`, unless that moves
// where the host ends (an "#ENTERID" after a "#" reads as part of the host once replaced). The
// address may already carry the token filled for the host its text names, so such a page gets
// nothing (empty, and a log line).
std::wstring enterprise_page(const std::wstring& url, uint32_t ent_id);

}  // namespace qel::homeview
