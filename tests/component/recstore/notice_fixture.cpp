/*
 * Puts the business database and one INoticeOp under each test, on top of the base fixture, and
 * answers questions about the store's work from the host's captured log lines.
 */
#include "notice_fixture.h"

void NoticeStoreTest::SetUp() {
    RecstoreTest::SetUp();
    ASSERT_TRUE(handle(L"ibiz_db")->init_biz_db(0));
    op_ = make<qel::data::INoticeOp>(L"INoticeOp");
    ASSERT_NE(op_, nullptr);
}

void NoticeStoreTest::TearDown() {
    if (op_) op_->release();
    RecstoreTest::TearDown();
}

std::wstring NoticeStoreTest::business_batches() {
    std::wstring counts;
    for (const auto& line : host_.log.lines()) {
        const auto at = line.find(L"g_db_biz execute sql times");
        if (at == std::wstring::npos) continue;
        // The count follows the line's last space: batches of 2 and 0 statements give "2;0;".
        counts += line.substr(line.rfind(L' ') + 1) + L";";
    }
    return counts;
}

std::wstring NoticeStoreTest::lines_with(const std::wstring& part) {
    std::wstring found;
    for (const auto& line : host_.log.lines()) {
        if (line.find(part) != std::wstring::npos) found += line + L"\n";
    }
    return found;
}
