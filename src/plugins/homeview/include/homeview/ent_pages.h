#pragma once

#include <cstdint>
#include <uilib/types.h>

namespace qel::homeview {

// Opens the service's page `key` (its address as configured, unexpanded) for the enterprise
// `ent_id` in the browser, `last` being the browser's last argument; where the service offers
// no such page the user is told so in a box owned by `owner`.
void open_ent_page(UiLib::HWND owner, const wchar_t* key, int64_t ent_id, int32_t last);

}  // namespace qel::homeview
