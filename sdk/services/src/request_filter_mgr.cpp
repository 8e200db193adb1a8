#include "parlo_services/request_filter_mgr.h"

#include <algorithm>

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::manager {

RequestFilterMgr requestFilterMgr PARLO_STATIC_OBJECT(requestFilterMgr);

std::size_t RequestFilterMgr::FingerprintHash::operator()(const Fingerprint& hashes) const {
    std::size_t combined = hashes.size();
    for (const std::uint64_t hash : hashes)
        combined = combined * 1099511628211u ^ static_cast<std::size_t>(hash);
    return combined;
}

std::uint32_t RequestFilterMgr::findFingerprint(std::string_view funcName,
                                                const std::optional<Fingerprint>& hashes) {
    if (!hashes) return 0;
    std::lock_guard lock(mutex);
    Running* const requests = classTable(funcName, false);
    if (requests == nullptr) return 0;
    const auto same = requests->find(*hashes);
    if (same == requests->end()) return 0;
    const std::uint32_t reqid = same->second.front();
    PARLO_LOGE << common::Utils::demangle(std::string(funcName).c_str()) << " is exists in request list!!!"
               << " reqInfo.reqid=" << reqid << ",";
    return reqid;
}

void RequestFilterMgr::addFingerprint(std::uint32_t reqid, std::string_view funcName,
                                      const std::optional<Fingerprint>& hashes) {
    if (!hashes) return;
    std::lock_guard lock(mutex);
    Running& running = *classTable(funcName, true);
    // Each looks its key up once: an id registered already stays as it is.
    if (!spareRegistered.emplace(mapFuncNames, reqid, Registered{&running, *hashes}).second) return;
    spareRunning.emplaceKeepingValue(running, *hashes).first->second.push_back(reqid);
}

RequestFilterMgr::Running* RequestFilterMgr::classTable(std::string_view funcName, bool create) {
    if (lastClassName != nullptr && *lastClassName == funcName) return lastClassTable;
    auto found = mapRequests.find(funcName);
    if (found == mapRequests.end()) {
        if (!create) return nullptr;
        found = mapRequests.try_emplace(std::string(funcName)).first;
    }
    lastClassName = &found->first;
    lastClassTable = &found->second;
    return lastClassTable;
}

void RequestFilterMgr::removeRequest(std::uint32_t reqid) {
    std::lock_guard lock(mutex);
    const auto named = mapFuncNames.find(reqid);
    if (named == mapFuncNames.end()) return;
    Running& running = *named->second.running;
    const auto same = running.find(named->second.hashes);
    const auto registered =
        same == running.end() ? Ids::iterator() : std::find(same->second.begin(), same->second.end(), reqid);
    if (same == running.end() || registered == same->second.end()) {
        PARLO_LOGE << " reqid=" << reqid << ","
                   << " not exsits in mapRequests";
    } else {
        same->second.erase(registered);
        if (same->second.empty()) spareRunning.eraseKeepingValue(running, same);
    }
    spareRegistered.erase(mapFuncNames, named);
}

}  // namespace parlo::manager
