#pragma once

#include <string>

#include "interface/data_interface.h"

// Queued writes of the notice store on the business write thread.
namespace qel::data::notice_writes {

// False, nothing queued, while the business database is missing.
bool business_open();
// Queues one statement; false without the business database.
bool post_statement(const std::wstring& sql);
// Queues the statements as one batch item; false (the list released) without the database.
bool post_batch(qel::kx::ivec_str* statements);
// The value as an SQL literal: quote-doubled between quotes, NULL for a null text.
std::wstring literal(const wchar_t* text);

}  // namespace qel::data::notice_writes
