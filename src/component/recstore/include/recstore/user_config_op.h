#pragma once

#include "interface/data_interface.h"

namespace qel::data {

// Table config of the user database, or of the system settings while the system flag is set.
class user_config_impl final : public iuser_config {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool BeginTransaction() override;
    bool CommitTransaction() override;
    bool RollbackTransaction() override;
    uint8_t set_system(uint8_t flag) override;
    bool get_by_key(const wchar_t* key, kx::istr** out, const wchar_t* fallback) override;
    bool replace(const wchar_t* key, const wchar_t* value) override;
    int32_t get_int(const wchar_t* key, int32_t fallback) override;
    int64_t get_int64(const wchar_t* key, int64_t fallback) override;
    double get_double(const wchar_t* key, double fallback) override;
    bool set_int(const wchar_t* key, int32_t value) override;
    bool set_int64(const wchar_t* key, int64_t value) override;
    bool set_double(const wchar_t* key, double value) override;
    bool check_version() override;

private:
    isqlite3_db* database() const;
    // The stored value of `key`, or nothing when it is missing or cannot be read.
    bool stored(const wchar_t* key, std::wstring* value) const;

    uint8_t system_ = 0;
};

}  // namespace qel::data
