#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "parlo_core/spare_nodes.h"
#include "parlo_services/fingerprint.h"

namespace parlo::manager {

// The running requests by request class and argument fingerprint, so that an identical call
// made while one runs joins it instead of starting a duplicate. The class is named by its
// compiler type name. A burst keeps thousands of one class running: a call finds its match by
// hash, never by walking them. It has no lock of its own: its owner's lock guards it (the request
// centre's, which files a request's entry and its record at once).
class RequestFilterMgr {
    struct FingerprintHash {
        std::size_t operator()(const Fingerprint& hashes) const;
    };
    // The ids of one class's running requests with one fingerprint, oldest first; a kept node
    // keeps its list's room.
    using Ids = std::vector<std::uint32_t>;
    using Running = std::unordered_map<Fingerprint, Ids, FingerprintHash>;

public:
    // Where a registration lies: kept by whoever withdraws the request (the request centre keeps
    // it in the request's entry), so that the filter needs no index by id of its own. It points
    // at the fingerprint's entry, which stays in place while the request is in its list; taken
    // once. Empty when nothing was registered.
    class Record {
    public:
        bool empty() const { return entry_ == nullptr; }

    private:
        friend class RequestFilterMgr;
        Running* running_ = nullptr;  // its class's, which stays
        Running::value_type* entry_ = nullptr;
    };

    virtual ~RequestFilterMgr() = default;

    // The oldest registered request of the class with an equal fingerprint; 0 when none.
    template <class... Args>
    std::uint32_t findExists(std::string_view funcName, const Args&... arguments) {
        return findFingerprint(funcName, fingerprintOf(arguments...));
    }

    // A call with an argument that has no fingerprint rule is not registered.
    template <class... Args>
    Record addRequest(std::uint32_t reqid, std::string_view funcName, const Args&... arguments) {
        return addFingerprint(reqid, funcName, fingerprintOf(arguments...));
    }

    // The same for a call whose fingerprint is built already (fingerprintOf). An id registered
    // already with that fingerprint stays as it is, and the record handed back is empty.
    std::uint32_t findFingerprint(std::string_view funcName, const std::optional<Fingerprint>& hashes);
    Record addFingerprint(std::uint32_t reqid, std::string_view funcName,
                          const std::optional<Fingerprint>& hashes);

    // Withdraws the registration `record` (handed back for `reqid`); an empty one is nothing.
    void removeRequest(std::uint32_t reqid, const Record& record);

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    // A class's entry stays once made (the classes are the program's few): a request's start
    // copies no name, and finds its class's table without building a key.
    std::unordered_map<std::string, Running, NameHash, std::equal_to<>> mapRequests;
    // The class found last (a request's start looks its class up twice, and calls of one class
    // come in runs): compared by its text before the name is hashed. Entries never move.
    const std::string* lastClassName = nullptr;
    Running* lastClassTable = nullptr;
    // The class's table; null when none, or it is made when `create`.
    Running* classTable(std::string_view funcName, bool create);
    // A request is registered on the caller's thread and removed on the one that completes it.
    common::SpareNodes<Running> spareRunning;
};

}  // namespace parlo::manager
