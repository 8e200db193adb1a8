#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "sipua/counted_string.h"
#include "sipua/sip_session.h"

namespace sipua {

// Sessions by Call-ID: 67 buckets over a pool of 66 nodes.
class sip_call_id_map {
public:
    static constexpr int bucket_count = 67;
    static constexpr int node_count = 66;

    sip_call_id_map() { clear(); }

    sip_session* find(const counted_string& call_id) const;
    // Without `replace` an existing Call-ID is refused; a new one needs a free node.
    bool insert(const counted_string& call_id, sip_session* session, bool replace);
    // Only the node of this Call-ID and this session.
    void remove(const counted_string& call_id, const sip_session* session);
    void clear();

private:
    struct node {
        counted_string call_id;
        sip_session* session = nullptr;
        uint32_t hash = 0;
        node* next = nullptr;
    };
    static uint32_t hash_of(const counted_string& call_id);
    node* find_node(const counted_string& call_id, uint32_t hash) const;

    node nodes_[node_count];
    node* buckets_[bucket_count];
    node* free_ = nullptr;
};

// The live sessions: 64 slots (slot 0 never used), handles of slot + generation x 64.
class sip_session_table {
public:
    static constexpr uint32_t slot_count = 64;
    static constexpr uint64_t timer_fallback_ms = 1999;
    using session_maker = std::function<std::unique_ptr<sip_session>(uint32_t handle)>;

    sip_session_table();
    ~sip_session_table() { destroy_all(); }

    // A new session in the next free slot; null when no slot is free or the maker gives none.
    sip_session* alloc(const session_maker& make);
    // Enters the session under its Call-ID; fails on a present Call-ID or a full map.
    bool add_call_id(sip_session& session);
    // Frees the slot if it holds exactly this session, removes its Call-ID and deletes it.
    void release(sip_session* session);
    // The live session of the handle, or null when the handle is stale.
    sip_session* find(uint32_t handle) const;
    sip_session* find_call(const counted_string& call_id) const { return call_ids_.find(call_id); }
    // Runs the due timers (a timer that sets no new time runs again 1999 ms later) and releases
    // finished sessions.
    void tick(uint64_t now);
    void for_each(const std::function<void(sip_session&)>& visit);
    size_t live_count() const;
    void destroy_all();

private:
    uint16_t generation_ = 0;
    uint32_t free_slots_[slot_count];
    uint32_t free_count_ = 0;
    std::unique_ptr<sip_session> sessions_[slot_count];
    sip_call_id_map call_ids_;
};

}  // namespace sipua
