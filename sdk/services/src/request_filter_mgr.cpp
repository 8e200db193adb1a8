/*
 * Remembers which requests are running, by class name and argument fingerprints, so that an
 * identical call can be found. Adding a request yields a Record pointing at its entry, and removal
 * goes through that Record without searching by name. It takes no lock itself: ServiceCenterMgr
 * calls it with its own mutex held.
 */
#include "parlo_services/request_filter_mgr.h"

#include <algorithm>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::manager {

// Starts from the length and multiplies before each xor, so the order of the hashes counts. With a
// 64-bit size_t, the single hash 5 gives 1 * 1099511628211 ^ 5 = 1099511628214.
std::size_t RequestFilterMgr::FingerprintHash::operator()(const Fingerprint& hashes) const {
    std::size_t combined = hashes.size();
    for (const std::uint64_t hash : hashes)
        combined = combined * 1099511628211u ^ static_cast<std::size_t>(hash);
    return combined;
}

std::uint32_t RequestFilterMgr::findFingerprint(std::string_view funcName,
                                                const std::optional<Fingerprint>& hashes) {
    // Without fingerprints a call cannot be compared, so it matches nothing; 0 means no request.
    if (!hashes) return 0;
    Running* const requests = classTable(funcName, false);
    if (requests == nullptr) return 0;
    const auto same = requests->find(*hashes);
    if (same == requests->end()) return 0;
    // The list is never empty here, because removeRequest drops the entry together with its last
    // id. The front is the earliest id still registered.
    const std::uint32_t reqid = same->second.front();
    PARLO_LOGE << common::Utils::demangle(std::string(funcName).c_str()) << " is exists in request list!!!"
               << " reqInfo.reqid=" << reqid << ",";
    return reqid;
}

RequestFilterMgr::Record RequestFilterMgr::addFingerprint(std::uint32_t reqid, std::string_view funcName,
                                                          const std::optional<Fingerprint>& hashes) {
    Record record;
    if (!hashes) return record;
    Running& running = *classTable(funcName, true);
    auto& entry = *spareRunning.emplaceKeepingValue(running, *hashes).first;
    // A repeated id gets an empty Record, so only the Record that added the id can remove it.
    Ids& ids = entry.second;
    // A handful of identical calls at most run at once: the list is short.
    if (std::find(ids.begin(), ids.end(), reqid) != ids.end()) return record;
    ids.push_back(reqid);
    record.running_ = &running;
    record.entry_ = &entry;
    return record;
}

RequestFilterMgr::Running* RequestFilterMgr::classTable(std::string_view funcName, bool create) {
    if (lastClassName != nullptr && *lastClassName == funcName) return lastClassTable;
    auto found = mapRequests.find(funcName);
    if (found == mapRequests.end()) {
        if (!create) return nullptr;
        found = mapRequests.try_emplace(std::string(funcName)).first;
    }
    // Points at the map's own key, since the caller's funcName may not outlive the call. No class
    // table is erased in this code, which keeps the cached pair and the Records' pointers usable.
    lastClassName = &found->first;
    lastClassTable = &found->second;
    return lastClassTable;
}

void RequestFilterMgr::removeRequest(std::uint32_t reqid, const Record& record) {
    if (record.empty()) return;
    Ids& ids = record.entry_->second;
    const auto registered = std::find(ids.begin(), ids.end(), reqid);
    if (registered == ids.end()) {
        PARLO_LOGE << " reqid=" << reqid << ","
                   << " not exsits in mapRequests";
        return;
    }
    ids.erase(registered);
    // The entry's node goes only with its list's last request: it is looked up for that alone.
    if (ids.empty())
        spareRunning.eraseKeepingValue(*record.running_, record.running_->find(record.entry_->first));
}

}  // namespace parlo::manager
