#pragma once

// Member cards of one enterprise: from the contacts database once the enterprise module has synced,
// the enterprise's organisation was downloaded and every asked card is current; otherwise from the
// service, whose cards are stored in one transaction (all or none).

#include <cstdint>
#include <list>
#include <tuple>
#include <vector>

#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"
#include "parlo_clients/local_first_request.h"

namespace parlo::service::enter {

namespace rows {
PARLO_ENTER_METHOD(getEnterUserInfos);

struct GetEnterUserInfos
    : Enter<getEnterUserInfosMethod, rpc_enter::EnterUserInfosResult, result::EnterUserInfosResult> {
    static constexpr const char* method = "getEnterUserInfos";
    static constexpr auto arguments = std::tuple{argument(&Args::enterId, "enterId"),
                                                 argument(&Args::userNumbers, "userNumbers", unlogged)};
    // The cards of a 200, in reply order; nothing for another code.
    static void fill(Record& record, const Reply& reply);
};
}  // namespace rows

// `notify` (the organisation download's background pulls) tells the enterprise sync handler which
// cards were stored, after their commit.
class GetEnterUserInfos final : public LocalFirstRequest<rows::GetEnterUserInfos> {
public:
    std::uint32_t doService(std::uint32_t enterId, const std::vector<std::uint32_t>& userNumbers,
                            bool notify);

protected:
    Answer answerLocally() override;
    bool storeReply(const Reply& reply) override;
    void announceStored(const Reply& reply) override;

private:
    bool notify_ = false;
    std::list<std::uint32_t> stored_;
};

}  // namespace parlo::service::enter

namespace parlo::service {
extern template class ServiceRequest<enter::rows::GetEnterUserInfos>;
}
