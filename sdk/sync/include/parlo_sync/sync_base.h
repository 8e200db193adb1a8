#pragma once

#include <cstdint>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <unordered_map>

#include "parlo_core/json_reflection.h"

namespace parlo::manager::sync {

// What one change notice is about besides its payload.
struct SyncArgs {
    std::int32_t syncType = 0;   // the notice's "syncType" (0 when absent)
    std::uint64_t sendTime = 0;  // the notice's "sendTime" (0 when absent)
    std::uint32_t id = 0;        // the module's required id of "data"; never 0 when an event runs
};

// One change event of the contacts data, and the dispatcher that runs them: one object per
// "<module>-<event code>" key serves every notice of that key, one notice at a time.
class SyncBase {
public:
    using SyncMap = std::unordered_map<std::string, std::shared_ptr<SyncBase>>;

    SyncBase(const char* moduleName, const char* eventCode);
    virtual ~SyncBase() = default;

    virtual std::shared_ptr<common::JSONObjectBase> createJSONObject() = 0;
    virtual bool check(const SyncArgs& args, const common::JSONObjectBase& payload) = 0;
    virtual bool saveToDB(const SyncArgs& args, const common::JSONObjectBase& payload) = 0;
    // Whether a successful save advances the module's version.
    virtual bool isUpdateVersion();
    virtual void invokeCallback(const SyncArgs& args, const common::JSONObjectBase& payload) = 0;

    // A new payload filled from `data`; empty when it cannot be.
    std::shared_ptr<common::JSONObjectBase> reflectionFromJSON(const rapidjson::Value& data);

    // Applies one change notice of module `moduleName` ("enter", "friend", "group", "user"): its
    // event checks it, saves it and advances the versions while the module's status is 2, then
    // tells the application. True when the notice reached that last step; false when it was
    // refused (unknown key, no id, payload not built) or an exception ended it.
    static bool doSync(const std::string& moduleName, const std::string& eventCode, std::int32_t syncType,
                       std::uint64_t sendTime, const rapidjson::Value& data);
    // The id "data" is about: "enterId", "groupNumber" or "userNumber" by module; 0 when it is
    // absent or no unsigned 32-bit integer, or when `data` is no object.
    static std::uint32_t getRequiredId(std::int32_t moduleType, const rapidjson::Value& data);
    // Stores the notice's "version" into its enterprise's or group's row; true without one.
    static bool updateVersion(std::int32_t moduleType, const SyncArgs& args,
                              const common::JSONObjectBase& payload, const rapidjson::Value& data);
    // The stored version is raised, never lowered: replayed notices bring older ones.
    static bool updateEnterVersion(const SyncArgs& args, std::int32_t version);
    static bool updateGroupVersion(const SyncArgs& args, std::int32_t version);

    // Builds `syncMap` on the first call; a call that throws leaves the building to the next.
    static void buildSyncMap();
    // Fills `map` with the tables of the modules whose handler the application gave.
    static void initSyncMap(SyncMap& map = syncMap);
    static void addEnterEvents(SyncMap& map);
    static void addFriendEvents(SyncMap& map);
    static void addGroupEvents(SyncMap& map);
    static void addUserEvents(SyncMap& map);

    // Every event object by key; built once, only read afterwards.
    static SyncMap syncMap;
};

}  // namespace parlo::manager::sync
