#include "parlo_services/request_filter_mgr.h"

#include <algorithm>

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::manager {

RequestFilterMgr requestFilterMgr PARLO_STATIC_OBJECT(requestFilterMgr);

std::size_t RequestFilterMgr::FingerprintHash::operator()(const Fingerprint& hashes) const {
    std::size_t combined = hashes.size();
    for (const std::uint64_t hash : hashes) combined = combined * 1099511628211u ^ static_cast<std::size_t>(hash);
    return combined;
}

std::uint32_t RequestFilterMgr::findFingerprint(const std::string& funcName,
                                                const std::optional<Fingerprint>& hashes) {
    if (!hashes) return 0;
    std::lock_guard lock(mutex);
    const auto requests = mapRequests.find(funcName);
    if (requests == mapRequests.end()) return 0;
    const auto same = requests->second.find(*hashes);
    if (same == requests->second.end()) return 0;
    const std::uint32_t reqid = same->second.front();
    PARLO_LOGE << common::Utils::demangle(funcName.c_str()) << " is exists in request list!!!"
               << " reqInfo.reqid=" << reqid << ",";
    return reqid;
}

void RequestFilterMgr::addFingerprint(std::uint32_t reqid, const std::string& funcName,
                                      std::optional<Fingerprint> hashes) {
    if (!hashes) return;
    std::lock_guard lock(mutex);
    if (!mapFuncNames.emplace(reqid, Registered{funcName, *hashes}).second) return;
    mapRequests[funcName][std::move(*hashes)].push_back(reqid);
}

void RequestFilterMgr::removeRequest(std::uint32_t reqid) {
    std::lock_guard lock(mutex);
    const auto named = mapFuncNames.find(reqid);
    if (named == mapFuncNames.end()) return;
    const Registered registered = std::move(named->second);
    mapFuncNames.erase(named);
    const auto requests = mapRequests.find(registered.funcName);
    if (requests == mapRequests.end()) {
        PARLO_LOGE << " reqid=" << reqid << ","
                   << " is exists.. but funcName " << common::Utils::demangle(registered.funcName.c_str())
                   << " not exsits in mapRequests!!!!";
        return;
    }
    Running& running = requests->second;
    const auto same = running.find(registered.hashes);
    if (same == running.end() || std::find(same->second.begin(), same->second.end(), reqid) == same->second.end()) {
        PARLO_LOGE << " reqid=" << reqid << ","
                   << " not exsits in mapRequests";
    } else {
        same->second.remove(reqid);
        if (same->second.empty()) running.erase(same);
    }
    if (running.empty()) mapRequests.erase(requests);
}

}  // namespace parlo::manager
