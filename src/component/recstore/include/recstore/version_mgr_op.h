#pragma once

#include "interface/data_interface.h"

namespace qel::data {

// Table version_mgr of the user database: reads at once, writes queued to the user write thread.
class version_mgr_op final : public db_transaction_slots<iversion_mgr> {
public:
    version_mgr_op();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    void set_version(const wchar_t* id, int32_t type, int32_t version) override;
    int32_t get_version(const wchar_t* id, int32_t type) override;
    void set_flag(const wchar_t* id, int32_t type, int32_t flag) override;
    int32_t get_flag(const wchar_t* id, int32_t type) override;
};

}  // namespace qel::data
