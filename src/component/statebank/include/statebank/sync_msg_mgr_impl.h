#pragma once

#include <map>

#include "interface/data_interface.h"
#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// Per conversation: the time sync_msg held at the last Init and the newest message time
// reported since. Only SaveToDb writes the table, through the store's sync-time object.
class sync_msg_mgr_impl : public manager<qel::glb::isync_msg_mgr> {
public:
    sync_msg_mgr_impl();
    ~sync_msg_mgr_impl() override;

    bool Init() override;
    void SetSaveTime(qel::GlbSessionType type, uint32_t session_id, int64_t time) override;
    bool SaveToDb(qel::GlbSessionType type, uint32_t session_id) override;
    int64_t GetInitTime(uint32_t session_id, qel::GlbSessionType type) override;
    int64_t GetMaxTime() override;

private:
    struct times {
        int64_t init = 0;
        int64_t save = 0;
    };
    void cache_time(qel::GlbSessionType type, uint32_t session_id, int64_t time, bool is_init_time);
    void clear();
    const times* find(qel::GlbSessionType type, uint32_t session_id) const;

    int64_t max_time_ = 0;
    std::map<int32_t, std::map<uint32_t, times>> cache_;
    qel::data::isync_msg_op* store_ = nullptr;
};

}  // namespace statebank
