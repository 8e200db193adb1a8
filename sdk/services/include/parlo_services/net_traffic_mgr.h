#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>

namespace parlo::manager {

// The bytes the SDK sends and receives on the long connection and on the short RPC connections,
// counted from library load; the totals go to the log at most once per traffic interval while
// data arrives, and whenever asked without the check.
class NetTrafficMgr {
public:
    virtual ~NetTrafficMgr() = default;

    void addShortRecv(std::uint32_t bytes);
    void addShortSend(std::uint32_t bytes);
    void addLongRecv(std::uint32_t bytes);
    void addLongSend(std::uint32_t bytes);

    std::uint64_t getShortRecv() const { return shortRecv; }
    std::uint64_t getShortSend() const { return shortSend; }
    std::uint64_t getLongRecv() const { return longRecv; }
    std::uint64_t getLongSend() const { return longSend; }
    std::uint64_t getShortTotal() const { return getShortRecv() + getShortSend(); }
    std::uint64_t getLongTotal() const { return getLongRecv() + getLongSend(); }
    std::uint64_t getRecv() const { return getShortRecv() + getLongRecv(); }
    std::uint64_t getSend() const { return getShortSend() + getLongSend(); }
    std::uint64_t getTotal() const { return getShortTotal() + getLongTotal(); }

    void outputTraffic(bool checkInterval);

    // "1023", "1.00 KB", "1.00 MB": the form of a byte count in the log.
    static std::string formatBytes(std::uint64_t bytes);

private:
    std::atomic<std::uint64_t> shortRecv{0};
    std::atomic<std::uint64_t> shortSend{0};
    std::atomic<std::uint64_t> longRecv{0};
    std::atomic<std::uint64_t> longSend{0};
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::min();
    // Steady-clock nanoseconds of the last output.
    std::atomic<std::int64_t> lastOutputTime{never};
};

extern NetTrafficMgr netTrafficMgr;

}  // namespace parlo::manager
