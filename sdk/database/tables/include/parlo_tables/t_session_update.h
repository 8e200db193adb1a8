#pragma once

#include <cstdint>

#include "parlo_tables/t_base.h"

namespace parlo::database::message {

// The row of `session_update`.
struct SessionUpdateRecord {
    std::uint32_t sessionId = 0;
    std::uint32_t sessionType = 0;
    std::uint64_t updateTime = 0;
    std::uint64_t opTime = 0;  // microseconds of the server-corrected clock
};

// Table `session_update`, kept as a single record.
class TSessionUpdate final : public TBase {
public:
    static TSessionUpdate* getInstance();

    std::uint64_t getMaxTime();
    int getRecordCount_();
    // Writes the single record: the first row, or a rewrite of it.
    bool insert(const SessionUpdateRecord& record);
    bool insert(std::uint32_t sessionId, std::uint32_t sessionType, std::uint64_t updateTime);
    bool insert_(const SessionUpdateRecord& record);
    bool update_(const SessionUpdateRecord& record);

private:
    TSessionUpdate() : TBase(kMessageDatabase) {}
    bool write(const char* sql, const SessionUpdateRecord& record);
};

}  // namespace parlo::database::message
