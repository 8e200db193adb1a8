/*
 * Owns the live sessions in a fixed set of slots and finds them by handle or by Call-ID. A handle
 * is the slot plus a multiple of slot_count taken from a generation counter, so a handle kept
 * after its slot was reused no longer matches. The Call-ID map holds plain pointers to the
 * sessions, drawn from a fixed pool of nodes, and so an entry has to go before its session does.
 * Nothing here takes a lock; callers must serialise access.
 */
#include "sipua/session_table.h"

namespace sipua {

// Hashes at most the first 12 characters, each step multiplying by 4 and wrapping at 32 bits: "ab"
// gives 97 * 4 + 98 = 486. Longer Call-IDs with the same start collide, which is why lookups also
// compare the full text.
uint32_t sip_call_id_map::hash_of(const counted_string& call_id) {
    uint32_t hash = 0;
    const char* text = call_id.c_str();
    for (int i = 0; i < 12 && text[i]; ++i) hash = uint32_t(static_cast<unsigned char>(text[i])) + hash * 4;
    return hash;
}

sip_call_id_map::node* sip_call_id_map::find_node(const counted_string& call_id, uint32_t hash) const {
    for (node* at = buckets_[hash % bucket_count]; at; at = at->next) {
        if (at->hash == hash && at->call_id == call_id) return at;
    }
    return nullptr;
}

sip_session* sip_call_id_map::find(const counted_string& call_id) const {
    const node* found = find_node(call_id, hash_of(call_id));
    return found ? found->session : nullptr;
}

// Returns false for a known Call-ID unless `replace` is set, and for a new one when the node pool
// is used up. Replacing only swaps the session pointer and needs no free node.
bool sip_call_id_map::insert(const counted_string& call_id, sip_session* session, bool replace) {
    const uint32_t hash = hash_of(call_id);
    if (node* existing = find_node(call_id, hash)) {
        if (!replace) return false;
        existing->session = session;
        return true;
    }
    if (!free_) return false;
    node* fresh = free_;
    free_ = fresh->next;
    fresh->call_id = call_id;
    fresh->session = session;
    fresh->hash = hash;
    fresh->next = buckets_[hash % bucket_count];
    buckets_[hash % bucket_count] = fresh;
    return true;
}

// Both the Call-ID and the session must match, so a session whose Call-ID now belongs to another
// one cannot remove that entry. Walking the links rather than the nodes lets the bucket head be
// unlinked like any other node.
void sip_call_id_map::remove(const counted_string& call_id, const sip_session* session) {
    const uint32_t hash = hash_of(call_id);
    for (node** link = &buckets_[hash % bucket_count]; *link; link = &(*link)->next) {
        node* at = *link;
        if (at->hash == hash && at->session == session && at->call_id == call_id) {
            *link = at->next;
            at->call_id.clear();
            at->session = nullptr;
            at->next = free_;
            free_ = at;
            return;
        }
    }
}

// Rebuilds the free list from the whole pool, whatever state the chains were in.
void sip_call_id_map::clear() {
    for (node*& bucket : buckets_) bucket = nullptr;
    free_ = nullptr;
    for (node& each : nodes_) {
        each.call_id.clear();
        each.session = nullptr;
        each.next = free_;
        free_ = &each;
    }
}

sip_session_table::sip_session_table() {
    // Slot 0 is never handed out. Pushing from the top down makes slot 1 the first to be taken.
    for (uint32_t slot = slot_count - 1; slot >= 1; --slot) free_slots_[free_count_++] = slot;
}

sip_session* sip_session_table::alloc(const session_maker& make) {
    if (free_count_ == 0) return nullptr;
    // The slot is only looked at here and leaves the free stack once the maker has succeeded, so a
    // failed attempt costs a generation but no slot. Slot 3 in generation 2 gives handle 3 + 2 *
    // slot_count, whose remainder is 3 again.
    const uint32_t slot = free_slots_[free_count_ - 1];
    ++generation_;
    const uint32_t handle = slot + uint32_t(generation_) * slot_count;
    std::unique_ptr<sip_session> session = make(handle);
    if (!session) return nullptr;
    --free_count_;
    sessions_[slot] = std::move(session);
    return sessions_[slot].get();
}

bool sip_session_table::add_call_id(sip_session& session) {
    return call_ids_.insert(session.call_id(), &session, false);
}

// Expects a pointer to a session that still exists, since its handle is read first; one that is
// not in its slot is ignored. The map entry is removed before the reset because the Call-ID is
// read from the session itself. The pointer is dead afterwards.
void sip_session_table::release(sip_session* session) {
    if (!session) return;
    const uint32_t slot = session->handle() % slot_count;
    if (sessions_[slot].get() != session) return;
    call_ids_.remove(session->call_id(), session);
    free_slots_[free_count_++] = slot;
    sessions_[slot].reset();
}

sip_session* sip_session_table::find(uint32_t handle) const {
    const sip_session* session = sessions_[handle % slot_count].get();
    // The whole handle is compared, not just the slot, which turns away handles from earlier
    // generations.
    return session && session->handle() == handle && handle != 0 ? sessions_[handle % slot_count].get()
                                                                 : nullptr;
}

void sip_session_table::tick(uint64_t now) {
    for (uint32_t slot = 0; slot < slot_count; ++slot) {
        sip_session* session = sessions_[slot].get();
        if (!session) continue;
        if (session->next_timer() <= now) {
            // The fallback is set before the callback so that on_timer can overwrite it with its
            // own time. If it sets none, the session is still called again after
            // timer_fallback_ms.
            session->set_next_timer(now + timer_fallback_ms);
            session->on_timer(now);
        }
        // Finished sessions are released last, after their timer has run, and the pointer is not
        // used again.
        if (session->is_finished()) release(session);
    }
}

void sip_session_table::for_each(const std::function<void(sip_session&)>& visit) {
    for (auto& session : sessions_) {
        if (session) visit(*session);
    }
}

size_t sip_session_table::live_count() const {
    // Slot 0 is not part of the free stack, hence the extra one taken off.
    return slot_count - 1 - free_count_;
}

void sip_session_table::destroy_all() {
    // The map is emptied first so that no entry outlives its session. The generation counter runs
    // on, which keeps old handles from matching sessions made later.
    call_ids_.clear();
    for (uint32_t slot = 0; slot < slot_count; ++slot) {
        if (sessions_[slot]) {
            sessions_[slot].reset();
            free_slots_[free_count_++] = slot;
        }
    }
}

}  // namespace sipua
