#include "parlo_clients/get_enters_user_infos.h"

#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::service::enter {

void rows::GetEntersUserInfos::fill(Record& record, const Reply& reply) {
    for (const auto& item : reply.result) record.result.push_back(common::SchemaConvertor::From(item.result));
}

std::uint32_t GetEntersUserInfos::doService(const std::vector<std::uint32_t>& enterIds,
                                            std::uint32_t reqUserNumber) {
    // The wire carries enterprise numbers as i32.
    const std::vector<std::int32_t> ids(enterIds.begin(), enterIds.end());
    return start(std::string(), ids, reqUserNumber);
}

}  // namespace parlo::service::enter
