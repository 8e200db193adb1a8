#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace parlo::manager {

// The enterprises' directory state. Until the enterprise table comes, the download times live
// in memory for the process.
class EnterpriseMgr {
public:
    virtual ~EnterpriseMgr() = default;

    // True when the enterprise's directory was never downloaded (its download time is 0).
    bool isEnterNeedDownload(std::int32_t enterId) const;
    // Milliseconds of the last complete download; 0 asks for a new one.
    void setDownloadTime(std::int32_t enterId, std::int64_t time);
    // The enterprise module's version sync comes with the directory's feature; until then it fails.
    bool startSyncLatestVersion() { return false; }

private:
    mutable std::mutex mutex_;
    std::map<std::int32_t, std::int64_t> downloadTimes_;
};

extern EnterpriseMgr enterpriseMgr;

}  // namespace parlo::manager
