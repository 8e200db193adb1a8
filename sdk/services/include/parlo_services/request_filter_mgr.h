#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "parlo_services/fingerprint.h"

namespace parlo::manager {

// The running requests by request class and argument fingerprint, so that an identical call
// made while one runs joins it instead of starting a duplicate. The class is named by its
// compiler type name. A burst keeps thousands of one class running: a call finds its match by
// hash, never by walking them.
class RequestFilterMgr {
public:
    virtual ~RequestFilterMgr() = default;

    // The oldest registered request of the class with an equal fingerprint; 0 when none.
    template <class... Args>
    std::uint32_t findExists(const std::string& funcName, const Args&... arguments) {
        return findFingerprint(funcName, fingerprintOf(arguments...));
    }

    // A call with an argument that has no fingerprint rule is not registered.
    template <class... Args>
    void addRequest(std::uint32_t reqid, const std::string& funcName, const Args&... arguments) {
        addFingerprint(reqid, funcName, fingerprintOf(arguments...));
    }

    void removeRequest(std::uint32_t reqid);

private:
    std::uint32_t findFingerprint(const std::string& funcName, const std::optional<Fingerprint>& hashes);
    void addFingerprint(std::uint32_t reqid, const std::string& funcName, std::optional<Fingerprint> hashes);

    struct FingerprintHash {
        std::size_t operator()(const Fingerprint& hashes) const;
    };
    // The ids of one class's requests with one fingerprint, oldest first.
    using Running = std::unordered_map<Fingerprint, std::list<std::uint32_t>, FingerprintHash>;
    struct Registered {
        std::string funcName;
        Fingerprint hashes;
    };

    std::unordered_map<std::string, Running> mapRequests;
    std::unordered_map<std::uint32_t, Registered> mapFuncNames;
    std::mutex mutex;
};

extern RequestFilterMgr requestFilterMgr;

}  // namespace parlo::manager
