#include "parlo_clients/enter_lifecycle.h"

#include "parlo_clients/enter_row_removals.h"
#include "parlo_core/utils.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/t_enter_info.h"
#include "parlo_tables/t_enter_user_info.h"

namespace parlo::service::enter {
namespace {

using database::AutoTransaction;
using database::user::TEnterInfo;
using database::user::TEnterUserInfo;

std::string lengthOf(const char* name, const std::string& value) {
    return std::string(" ") + name + ".size()=" + std::to_string(value.size()) + ",";
}

}  // namespace

std::uint32_t AcceptEnterInvite::doService(std::int32_t enterId, std::int32_t reqUserNumber,
                                           const std::string& invitationCode) {
    return start(lengthOf("invitationCode", invitationCode), enterId, reqUserNumber, invitationCode);
}

std::uint32_t AcceptUserJoin::doService(std::int32_t reqUserNumber, const std::string& applyCode,
                                        std::int32_t enterId) {
    return start(lengthOf("applyCode", applyCode), reqUserNumber, applyCode, enterId);
}

std::uint32_t AdvancedSearchEnter::doService(const std::string& searchKey,
                                             const rpc_enter::EnterSearchParam& searchParam) {
    return start(lengthOf("searchKey", searchKey), searchKey, searchParam);
}

void rows::AcceptUserJoin::handleDB(std::int32_t reqUserNumber, const std::string&, std::int32_t enterId) {
    AutoTransaction transaction(TEnterUserInfo::getInstance());
    if (!TEnterUserInfo::getInstance()->insert(static_cast<std::uint32_t>(enterId),
                                               static_cast<std::uint32_t>(reqUserNumber)))
        PARLO_LOG_AS(log::error, "parlo::service::enter::AcceptUserJoin::handleDB")
            << "save FAIL. enterId=" << enterId << ", reqUserNumber=" << reqUserNumber << ",";
}

void rows::CreateEnter::fill(Record& record, const Reply& reply) {
    record.enterId = static_cast<std::uint32_t>(reply.enterId);
}

void CreateEnter::onCompleted(Reply& completed) {
    enterId_ = completed.enterId;
    ServiceRequest::onCompleted(completed);
}

void CreateEnter::handleDB() {
    // A 200 without the new enterprise's id would write a row of enterprise 0.
    if (enterId_ == 0) {
        PARLO_LOG_AS(log::error, functionName("handleDB"))
            << "the reply names no enterprise; nothing written.";
        return;
    }
    const auto enterId = static_cast<std::uint32_t>(enterId_);
    AutoTransaction transaction(TEnterInfo::getInstance());
    if (TEnterInfo::getInstance()->isEnterExsits(enterId)) {
        PARLO_LOG_AS(log::warning, functionName("handleDB"))
            << "enter is exist. this->enterId=" << enterId_ << ",";
        return;
    }
    rpc_enter::EnterInfo row;
    row.enterId = enterId_;
    row.__set_enterName(stored<0>());
    row.__set_shortName(stored<1>());
    row.__set_industryId(stored<2>());
    row.__set_website(stored<3>());
    row.__set_userNumber(0);
    row.__set_openInvitation(static_cast<rpc_shared::EnterOpenInvitation::type>(0));
    row.__set_openInformation(static_cast<rpc_shared::EnterOpenInformation::type>(0));
    row.__set_state(static_cast<rpc_shared::EnterState::type>(0));
    row.__set_joinTime(0);
    if (!TEnterInfo::getInstance()->save(row, 0))
        PARLO_LOG_AS(log::error, functionName("handleDB")) << "save fail. this->enterId=" << enterId_ << ",";
}

void rows::DissolveEnter::handleDB(std::int32_t enterId) {
    removeEnterpriseRows(static_cast<std::uint32_t>(enterId),
                         "parlo::service::enter::DissolveEnter::handleDB");
}

}  // namespace parlo::service::enter
