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

}  // namespace qel::homeview
