#include "parlo_clients/set_master_enter.h"

#include "parlo_managers/enterprise_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/t_enter_info.h"

namespace parlo::service::enter {

void SetMasterEnter::onCompleted(Reply& completed) {
    logCompleted(completed);
    const auto record = recordOf(completed);
    manager::handlerMgr.callback(getReqid(), record);
    // The delivered code: a cancellation has replaced the service's 200 by then.
    if (record->resultcode == RESULT_SUCCESS) handleDB();
}

void SetMasterEnter::handleDB() {
    database::AutoTransaction transaction(database::user::TEnterInfo::getInstance());
    if (!manager::enterpriseMgr.setMasterEnter(static_cast<std::uint32_t>(stored<0>())))
        PARLO_LOG_AS(log::error, functionName("handleDB"))
            << "setMasterEnter fail. this->enterId=" << stored<0>() << ",";
}

}  // namespace parlo::service::enter
