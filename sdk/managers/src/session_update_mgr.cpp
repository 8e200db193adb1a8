/*
 * Keeps session update times in the TSessionUpdate table. set compares a new time with the table's
 * newest one and writes it only when it is later; a failed write is logged and not reported to the
 * caller.
 */
#include "parlo_managers/session_update_mgr.h"

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_tables/t_session_update.h"

namespace parlo::manager {

SessionUpdateMgr sessionUpdateMgr PARLO_STATIC_OBJECT(sessionUpdateMgr);

void SessionUpdateMgr::set(std::uint32_t sessionId, types::SessionType sessionType,
                           std::uint64_t updateTime) {
    // The maximum is read without naming a session, so one limit holds for all of them: with 200
    // stored, 150 and 200 are dropped and 201 is saved.
    if (updateTime <= getMaxUpdateTime()) return;
    if (!saveUpdateTime(sessionId, sessionType, updateTime))
        PARLO_LOGE << "SessionUpdateMgr::set fail."
                   << " session_id=" << sessionId << ","
                   << " session_type=" << static_cast<std::uint32_t>(sessionType) << ","
                   << " update_time=" << updateTime << ",";
}

std::uint64_t SessionUpdateMgr::getMaxUpdateTime() {
    return database::message::TSessionUpdate::getInstance()->getMaxTime();
}

bool SessionUpdateMgr::saveUpdateTime(std::uint32_t sessionId, types::SessionType sessionType,
                                      std::uint64_t updateTime) {
    return database::message::TSessionUpdate::getInstance()->insert(
        sessionId, static_cast<std::uint32_t>(sessionType), updateTime);
}

}  // namespace parlo::manager
