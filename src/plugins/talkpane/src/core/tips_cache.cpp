/*
 * Holds notice packets that could not be turned into text yet, grouped by event code, until a
 * later call succeeds with them. insertTipsMsgCache appends a packet under its code.
 * getTipsMsgList retries everything waiting under one code, takes out what now parses and hands it
 * to notify_tray_msg. All access goes through one process-wide map behind its own mutex.
 */
#include "talkpane/tips_cache.h"

#include <list>
#include <map>
#include <mutex>
#include <vector>

#include "interface/log_interface.h"
#include "interface/talkpane_interface.h"
#include "talkpane/notices.h"
#include "talkpane/util.h"

namespace qel::talkpane::session_pack_manager {

namespace {

struct TipsInfo {
    packet_ptr packet;
    int32_t receive_type = 0;
};

struct tips_cache {
    std::mutex lock;
    std::map<std::wstring, std::list<TipsInfo>> by_code;
};

tips_cache& cache() {
    static tips_cache instance;
    return instance;
}

}  // namespace

void insertTipsMsgCache(const wchar_t* event_code, int32_t receive_type, const packet_ptr& packet) {
    if (!event_code) {
        QEL_LOG_ERROR(L"session_pack_manager::insertTipsMsgCache eventCode is null!");
        return;
    }
    std::lock_guard guard(cache().lock);
    cache().by_code[event_code].push_back({packet, receive_type});
}

void getTipsMsgList(const wchar_t* event_code) {
    if (!event_code) {
        QEL_LOG_ERROR(L"session_pack_manager::getTipsMsgList eventCode is null!");
        return;
    }
    struct rendered {
        TipsInfo tip;
        std::wstring text;
        bool mentions_me = false;
        bool has_placeholders = false;
    };
    // Finished tips are gathered here so that the tray calls run after the lock is released;
    // std::mutex is not recursive, so a tray call that came back into this cache under the lock
    // would hang.
    std::vector<rendered> ready;
    {
        std::lock_guard guard(cache().lock);
        auto found = cache().by_code.find(event_code);
        if (found == cache().by_code.end()) return;
        auto& waiting = found->second;
        for (auto it = waiting.begin(); it != waiting.end();) {
            // The tip is copied because the erase below destroys the list node it came from.
            rendered next{*it, {}, false, false};
            if (parse_notify_msg(it->packet, next.text, next.mentions_me, next.has_placeholders)) {
                ready.push_back(std::move(next));
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        // This must come last under the lock: erasing the map entry leaves `waiting` dangling.
        if (waiting.empty()) cache().by_code.erase(found);
    }
    for (const auto& notice : ready) {
        const auto& packet = notice.tip.packet;
        const int32_t chat_type = packet->SessionType == 2 ? e_tribe_chat : e_single_chat;
        notify_tray_msg(chat_type, packet->SessionId, notice.text, false, notice.mentions_me,
                        notice.has_placeholders, notice.tip.receive_type, packet);
    }
}

void clear_tips_cache() {
    std::lock_guard guard(cache().lock);
    cache().by_code.clear();
}

}  // namespace qel::talkpane::session_pack_manager
