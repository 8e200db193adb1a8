#pragma once

#include <string>
#include <unordered_map>

#include "interface/data_interface.h"

namespace qel::data {

// A section's stored keys and their texts.
using section_rows = std::unordered_map<std::wstring, std::wstring>;

// The UI settings of the UI-settings database, one table per section.
class ui_config_impl final : public ui_config {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool BeginTransaction() override;
    bool CommitTransaction() override;
    bool RollbackTransaction() override;
    bool done() override;
    bool set_enabled(bool enabled) override;
    bool read_ui(void* record) override;
    bool read_chat(void* record) override;
    bool read_tribe(void* record) override;
    bool read_enterprise(void* record) override;
    bool read_status(void* record) override;
    bool read_custom(void* record) override;
    bool read_browser(void* record) override;
    bool read_config(void* record) override;
    bool reserved25() override { return true; }
    int32_t get_int(const wchar_t* section, const wchar_t* key, int32_t fallback) override;
    bool read_ui_value(const wchar_t* section, const wchar_t* key, kx::istr** out,
                       const wchar_t* fallback) override;
    bool get_string_into(kx::istr* target, const wchar_t* section, const wchar_t* key,
                         const wchar_t* fallback) override;
    std::wstring get_string(const wchar_t* section, const wchar_t* key, const wchar_t* fallback) override;

private:
    isqlite3_db* database() const;
    // The stored text of section/key, or nothing (the failure logged).
    bool stored(const wchar_t* section, const wchar_t* key, std::wstring* value);
    // Every row of one of the store's own sections, read by one statement (a record's members
    // are read a section at a time, not one statement per key); empty when nothing can be read.
    section_rows stored_section(const wchar_t* section) const;

    bool enabled_ = false;
};

}  // namespace qel::data
