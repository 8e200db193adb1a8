#include "parlo_services/request_filter_mgr.h"

#include <algorithm>

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::manager {

RequestFilterMgr requestFilterMgr PARLO_STATIC_OBJECT(requestFilterMgr);

std::uint32_t RequestFilterMgr::findFingerprint(const std::string& funcName,
                                                const std::optional<Fingerprint>& hashes) {
    if (!hashes) return 0;
    std::lock_guard lock(mutex);
    const auto requests = mapRequests.find(funcName);
    if (requests == mapRequests.end()) return 0;
    for (const ReqInfo& reqInfo : requests->second) {
        if (reqInfo.hashes != *hashes) continue;
        PARLO_LOGE << common::Utils::demangle(funcName.c_str()) << " is exists in request list!!!"
                   << " reqInfo.reqid=" << reqInfo.reqid << ",";
        return reqInfo.reqid;
    }
    return 0;
}

void RequestFilterMgr::addFingerprint(std::uint32_t reqid, const std::string& funcName,
                                      std::optional<Fingerprint> hashes) {
    if (!hashes) return;
    std::lock_guard lock(mutex);
    mapRequests[funcName].push_back(ReqInfo{reqid, std::move(*hashes)});
    mapFuncNames.emplace(reqid, funcName);
}

void RequestFilterMgr::removeRequest(std::uint32_t reqid) {
    std::lock_guard lock(mutex);
    const auto named = mapFuncNames.find(reqid);
    if (named == mapFuncNames.end()) return;
    const std::string funcName = named->second;
    mapFuncNames.erase(named);
    const auto requests = mapRequests.find(funcName);
    if (requests == mapRequests.end()) {
        PARLO_LOGE << " reqid=" << reqid << ","
                   << " is exists.. but funcName " << common::Utils::demangle(funcName.c_str())
                   << " not exsits in mapRequests!!!!";
        return;
    }
    auto& list = requests->second;
    const auto found =
        std::find_if(list.begin(), list.end(), [reqid](const ReqInfo& info) { return info.reqid == reqid; });
    if (found == list.end()) {
        PARLO_LOGE << " reqid=" << reqid << ","
                   << " not exsits in mapRequests";
    } else {
        list.erase(found);
    }
    if (list.empty()) mapRequests.erase(requests);
}

}  // namespace parlo::manager
