#pragma once

#include <string>

#include "interface/notice_interface.h"
#include "recstore_fixture.h"

// The notice store over the real business database of user 1001.
class NoticeStoreTest : public RecstoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs what the business write thread holds.
    void drain_business() { ASSERT_TRUE(store_->business_writer().drain()); }
    // How many batches the business write thread ran, and the statement counts they logged.
    std::wstring business_batches();
    std::string business_rows(const char* sql, int32_t columns = 1) {
        return rows(handle(L"ibiz_db"), sql, columns);
    }
    // The log lines containing `part`.
    std::wstring lines_with(const std::wstring& part);

    qel::data::INoticeOp* op_ = nullptr;
};
