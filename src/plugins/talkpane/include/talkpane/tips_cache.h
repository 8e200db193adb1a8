#pragma once

#include <cstdint>
#include <string>

#include "talkpane/packets.h"

// Business notices that arrived before their event template: kept by event code until the
// template comes, then announced once and dropped.
namespace qel::talkpane::session_pack_manager {

void insertTipsMsgCache(const wchar_t* event_code, int32_t receive_type, const packet_ptr& packet);
// Announces the notices waiting for `event_code`; those whose text renders now leave the cache.
// The cache's lock is not held while they are announced.
void getTipsMsgList(const wchar_t* event_code);
// Empties the cache (a new account's run).
void clear_tips_cache();

}  // namespace qel::talkpane::session_pack_manager
