#pragma once

#include <cstdint>
#include <list>
#include <parlo/types/history.h>

#include "parlo_tables/t_base.h"
#include "parlo_tables/uint64.h"

namespace parlo::sqlite {
class SqlResult;
}

namespace parlo::database::message {

// Reads table `message_image`, which the message database's hook writes.
class TMessageImage final : public TBase {
public:
    static TMessageImage* getInstance();

    // `count` (0 to 256) image rows next to `queryTime` (before it with `front`), oldest first;
    // on failure the rows read before it.
    std::list<types::ImageRecord> queryImageMessage(std::uint32_t sessionId, std::uint32_t sessionType,
                                                    common::Uint64 queryTime, std::uint16_t count, bool front,
                                                    bool includeTimestamp);
    static types::ImageRecord toImageRecord(const sqlite::SqlResult& row);

private:
    TMessageImage() : TBase(kMessageDatabase) {}
};

}  // namespace parlo::database::message
