#include "statebank/cache_msg.h"

#include <algorithm>
#include <cwchar>

#include "interface/container_impl.h"

namespace statebank {
namespace {

using qel::glb::icache_msg_info;

bool has_text(const wchar_t* text) {
    return text && *text;
}

std::wstring text_of(qel::kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}

// A new record holding `source`'s values, or an empty one for null.
icache_msg_info* copy_of(icache_msg_info* source) {
    auto* record = new cache_msg_info_impl;
    if (source) record->copy_from(source);
    return record;
}

// The kinds whose records `has_msg` tells apart by their match text.
bool matches_by_text(int32_t kind) {
    constexpr int32_t kinds[] = {21251, 21254, 21256, 22032, 22033, 22034, 22036};
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

}  // namespace

bool cache_msg_info_impl::clone(icache_msg_info** out) {
    if (!out) return false;
    *out = copy_of(this);
    return true;
}

bool cache_msg_info_impl::copy_from(icache_msg_info* other) {
    if (!other) return false;
    if (other == this) return true;
    session_type = other->session_type;
    msg_kind = other->msg_kind;
    extra_int1 = other->extra_int1;
    extra_int2 = other->extra_int2;
    extra_int3 = other->extra_int3;
    extra_int4 = other->extra_int4;
    extra_int5 = other->extra_int5;
    extra_int6 = other->extra_int6;
    match_text->assign(text_of(other->match_text).c_str());
    extra_text1->assign(text_of(other->extra_text1).c_str());
    session_id->assign(text_of(other->session_id).c_str());
    extra_text2->assign(text_of(other->extra_text2).c_str());
    return true;
}

cache_msg_mgr_impl::~cache_msg_mgr_impl() {
    lock();
    qel::kx::interface_lock guard(this);
    for (auto& [_, list] : entries_)
        for (icache_msg_info* record : list) record->release();
    entries_.clear();
}

void cache_msg_mgr_impl::hand_over(std::map<key, records>::iterator entry, qel::kx::ivec_dll* out) {
    for (icache_msg_info* record : entry->second) {
        out->push_back(copy_of(record));
        record->release();
    }
    entries_.erase(entry);
}

void cache_msg_mgr_impl::drop(std::map<key, records>::iterator entry, records::iterator record) {
    (*record)->release();
    entry->second.erase(record);
    if (entry->second.empty()) entries_.erase(entry);
}

bool cache_msg_mgr_impl::take_msgs_by_type(int32_t session_type, qel::kx::ivec_dll** out) {
    if (!out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    auto* taken = new qel::kx::ivec_dll_impl;
    *out = taken;
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        auto next = std::next(entry);
        if (entry->first.second == session_type) hand_over(entry, taken);
        entry = next;
    }
    return true;
}

bool cache_msg_mgr_impl::take_msgs_of_session(const wchar_t* session_id, int32_t session_type,
                                              qel::kx::ivec_dll** out) {
    if (!has_text(session_id) || !out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    auto* taken = new qel::kx::ivec_dll_impl;
    *out = taken;
    const auto entry = entries_.find({session_id, session_type});
    if (entry == entries_.end()) return false;
    hand_over(entry, taken);
    return true;
}

bool cache_msg_mgr_impl::add_msg(const wchar_t* session_id, int32_t session_type, icache_msg_info* record) {
    if (!has_text(session_id) || !record) return false;
    lock();
    qel::kx::interface_lock guard(this);
    // Callers pass the record's own conversation; the lookup goes by the record.
    const auto entry = entries_.find({text_of(record->session_id), record->session_type});
    if (entry != entries_.end()) {
        entry->second.push_back(copy_of(record));
    } else {
        entries_[{session_id, session_type}].push_back(copy_of(record));
    }
    return true;
}

int32_t cache_msg_mgr_impl::count_by_type(int32_t session_type) {
    lock();
    qel::kx::interface_lock guard(this);
    int32_t count = 0;
    for (const auto& [_, list] : entries_)
        for (icache_msg_info* record : list) count += record->session_type == session_type ? 1 : 0;
    return count;
}

int32_t cache_msg_mgr_impl::count_all() {
    lock();
    qel::kx::interface_lock guard(this);
    int32_t count = 0;
    for (const auto& [_, list] : entries_) count += static_cast<int32_t>(list.size());
    return count;
}

bool cache_msg_mgr_impl::has_msg(icache_msg_info* record) {
    if (!record) return false;
    lock();
    qel::kx::interface_lock guard(this);
    const auto entry = entries_.find({text_of(record->session_id), record->session_type});
    if (entry == entries_.end()) return false;
    const std::wstring wanted = text_of(record->match_text);
    return std::any_of(entry->second.begin(), entry->second.end(), [&](icache_msg_info* cached) {
        if (cached->msg_kind != record->msg_kind) return false;
        return !matches_by_text(cached->msg_kind) || text_of(cached->match_text) == wanted;
    });
}

bool cache_msg_mgr_impl::peek_msg(icache_msg_info** out) {
    if (!out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    if (entries_.empty()) {
        *out = copy_of(nullptr);
        return false;
    }
    *out = copy_of(entries_.rbegin()->second.front());
    return true;
}

bool cache_msg_mgr_impl::take_msg(const wchar_t* session_id, int32_t session_type, int32_t kind,
                                  icache_msg_info** out) {
    if (!out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    *out = copy_of(nullptr);
    const auto entry = entries_.find({session_id ? session_id : L"", session_type});
    if (entry == entries_.end()) return false;
    auto& list = entry->second;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [kind](icache_msg_info* cached) { return cached->msg_kind == kind; });
    if (found == list.end()) return false;
    (*out)->copy_from(*found);
    drop(entry, found);
    return true;
}

bool cache_msg_mgr_impl::remove_msg(const wchar_t* session_id, int32_t session_type, const wchar_t* text,
                                    int32_t kind) {
    lock();
    qel::kx::interface_lock guard(this);
    const auto entry = entries_.find({session_id ? session_id : L"", session_type});
    if (entry == entries_.end()) return true;
    const std::wstring wanted = text ? text : L"";
    // Kinds 22031 and 22032 name the one record by its match text as well.
    const bool by_text = kind == 22031 || kind == 22032;
    auto& list = entry->second;
    const auto found = std::find_if(list.begin(), list.end(), [&](icache_msg_info* cached) {
        return cached->msg_kind == kind && (!by_text || text_of(cached->match_text) == wanted);
    });
    if (found == list.end()) return false;
    drop(entry, found);
    return true;
}

}  // namespace statebank
