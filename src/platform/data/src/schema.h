#pragma once

#include <span>

// The tables each database of the data component holds, as CREATE statements run at every open
// (IF NOT EXISTS). Column order is the one the table operations read by position; the keys are
// the ones their "replace into" and "insert or ignore" statements rely on.
namespace data_dll::schema {

std::span<const char* const> user();
std::span<const char* const> system_settings();
std::span<const char* const> enterprise();
std::span<const char* const> business();
std::span<const char* const> ui_settings();
std::span<const char* const> browser();

}  // namespace data_dll::schema
