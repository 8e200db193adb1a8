#include "statebank/sync_msg_mgr_impl.h"

#include <algorithm>

#include "interface/log_interface.h"
#include "statebank/module_functions.h"

namespace statebank {
namespace {

constexpr int32_t kSyncMsgOp = 4207;
constexpr int32_t kSyncMsgInfo = 4206;

}  // namespace

#define SYNC_LOG(level, ...) \
    log_interface::instance()->write((level), L"src/component/statebank/sync_msg_impl", __LINE__, __VA_ARGS__)

sync_msg_mgr_impl::sync_msg_mgr_impl() : manager(L"isync_msg_mgr") {}

sync_msg_mgr_impl::~sync_msg_mgr_impl() {
    clear();
    if (store_) store_->release();
}

void sync_msg_mgr_impl::cache_time(qel::GlbSessionType type, uint32_t session_id, int64_t time,
                                   bool is_init_time) {
    SYNC_LOG(QEL_BUG | QEL_LM_INFO,
             L"sync_msg_mgr_impl::cacheTime(qel::GlbSessionType sessType, uint32_t sessId, time_t time, bool "
             L"isInitTime) sessType=%d, sessId=%d, time=%lld, isInitTime=%d",
             type, session_id, static_cast<long long>(time), is_init_time ? 1 : 0);
    times& entry = cache_[type][session_id];
    if (is_init_time)
        entry.init = time;
    else if (time > entry.save)
        entry.save = time;
}

void sync_msg_mgr_impl::clear() {
    SYNC_LOG(QEL_BUG | QEL_LM_INFO, L"sync_msg_mgr_impl::clear()");
    lock();
    qel::kx::interface_lock guard(this);
    cache_.clear();
    max_time_ = 0;
}

const sync_msg_mgr_impl::times* sync_msg_mgr_impl::find(qel::GlbSessionType type, uint32_t session_id) const {
    const auto kind = cache_.find(type);
    if (kind == cache_.end()) return nullptr;
    const auto entry = kind->second.find(session_id);
    return entry == kind->second.end() ? nullptr : &entry->second;
}

bool sync_msg_mgr_impl::Init() {
    SYNC_LOG(QEL_BUG | QEL_LM_INFO, L"sync_msg_mgr_impl::Init()");
    lock();
    qel::kx::interface_lock guard(this);
    clear();
    if (!store_) {
        void* made = nullptr;
        if (!recstore_query_interface_by_iid(&made, kSyncMsgOp)) {
            SYNC_LOG(QEL_BUG | QEL_LM_BUG, L"sync_msg_mgr_impl::init() query m_iSyncInter failed!");
            return false;
        }
        store_ = static_cast<qel::data::isync_msg_op*>(made);
    }
    qel::kx::ivec_dll* rows = nullptr;
    if (!store_->get_all(&rows) || !rows) {
        SYNC_LOG(QEL_BUG | QEL_LM_BUG, L"sync_msg_mgr_impl::init() read record failed!");
        return false;
    }
    qel::kx::iface_holder<qel::kx::ivec_dll> held(rows);
    for (rows->move_first(); !rows->is_end(); rows->move_next()) {
        auto* record = static_cast<qel::data::isync_msg_info*>(rows->get());
        if (!record) continue;
        cache_time(record->type, record->session_id, record->timestamp, true);
        max_time_ = std::max(max_time_, record->timestamp);
    }
    return true;
}

void sync_msg_mgr_impl::SetSaveTime(qel::GlbSessionType type, uint32_t session_id, int64_t time) {
    SYNC_LOG(QEL_BUG | QEL_LM_INFO, L"sync_msg_mgr_impl::SetSaveTime() sessType=%d, sessId=%d, saveTime=%lld",
             type, session_id, static_cast<long long>(time));
    lock();
    qel::kx::interface_lock guard(this);
    cache_time(type, session_id, time, false);
}

bool sync_msg_mgr_impl::SaveToDb(qel::GlbSessionType type, uint32_t session_id) {
    SYNC_LOG(
        QEL_BUG | QEL_LM_INFO,
        L"sync_msg_mgr_impl::SaveToDb(qel::GlbSessionType sessType, uint32_t sessId) sessType=%d, sessId=%d",
        type, session_id);
    lock();
    qel::kx::interface_lock guard(this);
    const times* entry = find(type, session_id);
    if (!entry || !store_) return true;
    void* made = nullptr;
    if (!recstore_query_interface_by_iid(&made, kSyncMsgInfo)) return true;
    qel::kx::iface_holder<qel::data::isync_msg_info> record(static_cast<qel::data::isync_msg_info*>(made));
    record->type = type;
    record->session_id = session_id;
    record->timestamp = entry->save;
    if (store_->insert(record.get())) return true;
    SYNC_LOG(
        QEL_BUG | QEL_LM_BUG,
        L"sync_msg_mgr_impl::save() m_iSyncInter->insert failed! sessionId = %d, sessionType = %d, time = %lld",
        session_id, type, static_cast<long long>(entry->save));
    return false;
}

int64_t sync_msg_mgr_impl::GetInitTime(uint32_t session_id, qel::GlbSessionType type) {
    SYNC_LOG(QEL_BUG | QEL_LM_INFO,
             L"sync_msg_mgr_impl::GetInitTime(uint32_t sessid, qel::GlbSessionType type) sessid=%d, type=%d",
             session_id, type);
    lock();
    qel::kx::interface_lock guard(this);
    const times* entry = find(type, session_id);
    return entry ? entry->init : 0;
}

int64_t sync_msg_mgr_impl::GetMaxTime() {
    lock();
    qel::kx::interface_lock guard(this);
    SYNC_LOG(QEL_BUG | QEL_LM_INFO, L"sync_msg_mgr_impl::GetMaxTime() m_nMaxTime=%lld",
             static_cast<long long>(max_time_));
    return max_time_;
}

}  // namespace statebank
