/*
 * Reads a page of image records for one session from message_image, lying before or after a given
 * time. queryImageMessage chooses the direction, runs the limited query and turns each row into a
 * record through toImageRecord. Whichever direction is asked for, the list comes back oldest
 * first. A database error is logged and not passed on, so the caller then gets the rows read up to
 * that point, possibly none.
 */
#include "parlo_tables/t_message_image.h"

#include "parlo_core/log.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "sql_error_text.h"

namespace parlo::database::message {

TMessageImage* TMessageImage::getInstance() {
    static TMessageImage instance;
    return &instance;
}

// The query selects every column with *, so these positions must follow the column order of the
// table.
types::ImageRecord TMessageImage::toImageRecord(const sqlite::SqlResult& row) {
    types::ImageRecord record;
    record.msgId = row.getWString(0);
    record.msgTime = row.getUInt64(1);
    record.sessionId = row.getUInt(2);
    record.sessionType = row.getUInt(3);
    record.senderId = row.getUInt(4);
    record.senderType = row.getUInt(5);
    record.imageUrl = row.getWString(6);
    record.imageIndex = row.getUInt(7);
    return record;
}

std::list<types::ImageRecord> TMessageImage::queryImageMessage(std::uint32_t sessionId,
                                                               std::uint32_t sessionType,
                                                               common::Uint64 queryTime, std::uint16_t count,
                                                               bool front, bool includeTimestamp) {
    std::list<types::ImageRecord> records;
    try {
        auto statement =
            compileSQL(front ? "select * from message_image where session_id=? and session_type=? and "
                               "msg_time<? order by msg_time desc limit ?;"
                             : "select * from message_image where session_id=? and session_type=? and "
                               "msg_time>? order by msg_time limit ?;");
        // Both statements compare strictly, so including queryTime itself means moving the bound
        // by one. With queryTime 100, front asks for msg_time<101 and the other direction for
        // msg_time>99, and both let 100 in.
        const common::Uint64 bound = !includeTimestamp ? queryTime
                                     : front           ? queryTime.plusOne()
                                                       : queryTime.minusOne();
        statement->bind(1, static_cast<std::int64_t>(sessionId));
        statement->bind(2, static_cast<std::int64_t>(sessionType));
        statement->bind(3, bound.bound());
        statement->bind(4, static_cast<int>(count));
        for (auto row = statement->query(); !row->eof(); row->nextRow())
            records.push_back(toImageRecord(*row));
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
    }
    // The descending order makes the limit keep the rows nearest to queryTime. With times 1 to 9,
    // bound 10 and count 3 the query yields 9, 8, 7, which is turned into 7, 8, 9 here.
    if (front)
        records.sort(
            [](const types::ImageRecord& a, const types::ImageRecord& b) { return a.msgTime < b.msgTime; });
    return records;
}

}  // namespace parlo::database::message
