#include "session_list_resume.h"

#include <atomic>

#include "parlo_core/log.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_tables/db_message.h"

namespace parlo::service::im {
namespace {

std::atomic<std::uint64_t> heldTime{0};

// Inside the write that moves the newest times, before its row changes.
void storeHeldTime() {
    const std::uint64_t time = heldTime.load();
    if (time != 0 && !manager::syncInfoMgr.setSessionListFailTime(time))
        PARLO_LOGE << "resume point not stored with the write that moves its times. time=" << time;
}

}  // namespace

void holdResumePoint(std::uint64_t time) {
    heldTime.store(time);
    database::message::DBMessage::getInstance()->setBeforeTimesWrite(storeHeldTime);
}

void releaseResumePoint(std::uint64_t time) {
    heldTime.compare_exchange_strong(time, 0);
}

}  // namespace parlo::service::im
