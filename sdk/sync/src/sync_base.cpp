#include "parlo_sync/sync_base.h"

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>

#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/t_enter_info.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::manager::sync {
namespace {

// No table key is longer; the key of a longer module name and event code is no key.
constexpr std::size_t maxKeyLength = 63;

std::mutex buildMutex;
std::atomic<bool> syncMapBuilt{false};

// The version column of the enterprise or the group rows.
struct VersionColumn {
    const char* function;  // the operation the lines are logged under
    const char* failure;   // the failure line's first piece, followed by the id
    std::function<bool(std::uint32_t)> exists;
    std::function<std::int64_t(std::uint32_t)> stored;
    std::function<bool(std::uint32_t, std::int32_t)> store;
};

bool raiseVersion(const VersionColumn& column, const SyncArgs& args, std::int32_t version) {
    if (version < 0) {
        PARLO_LOG_AS(log::error, column.function) << " version=" << version << ",";
        return false;
    }
    if (!column.exists(args.id)) return true;  // nothing stored, no version to advance
    if (version <= column.stored(args.id)) return true;
    if (column.store(args.id, version)) return true;
    PARLO_LOG_AS(log::error, column.function) << column.failure << args.id << " version=" << version << ",";
    return false;
}

const char* requiredIdName(std::int32_t moduleType) {
    switch (moduleType) {
        case SyncVersionMgr::enterprise:
            return "enterId";
        case SyncVersionMgr::group:
            return "groupNumber";
        case SyncVersionMgr::friends:
        case SyncVersionMgr::user:
            return "userNumber";
        default:
            return nullptr;
    }
}

}  // namespace

SyncBase::SyncMap SyncBase::syncMap PARLO_STATIC_OBJECT(syncMap);

SyncBase::SyncBase(const char* /*moduleName*/, const char* /*eventCode*/) {}

bool SyncBase::isUpdateVersion() {
    return true;
}

std::shared_ptr<common::JSONObjectBase> SyncBase::reflectionFromJSON(const rapidjson::Value& data) {
    std::shared_ptr<common::JSONObjectBase> payload = createJSONObject();
    if (!payload) {
        PARLO_LOGE << "obj is nullptr";
        return nullptr;
    }
    if (!payload->reflectionFromJSON(data)) {
        PARLO_LOGE << "reflectionFromJSON failed";
        return nullptr;
    }
    return payload;
}

bool SyncBase::doSync(const std::string& moduleName, const std::string& eventCode, std::int32_t syncType,
                      std::uint64_t sendTime, const rapidjson::Value& data) {
    PARLO_FUNCTION_TRACER();
    try {
        buildSyncMap();
        const std::string key = moduleName + "-" + eventCode;
        const auto found = key.size() <= maxKeyLength ? syncMap.find(key) : syncMap.end();
        if (found == syncMap.end()) {
            PARLO_LOGE << " moduleName=" << moduleName << ","
                       << " eventCode=" << eventCode << ","
                       << " sync failed. not support event!!"
                       << " syncMap.size()=" << syncMap.size() << ",";
            return false;
        }
        SyncBase& event = *found->second;
        const int moduleType = SyncVersionMgr::getModuleType(moduleName);
        const SyncArgs args{syncType, sendTime, getRequiredId(moduleType, data)};
        if (args.id == 0) {
            PARLO_LOGE << " moduleName=" << moduleName << ","
                       << " eventCode=" << eventCode << ","
                       << " sync failed. id == 0";
            return false;
        }
        const std::shared_ptr<common::JSONObjectBase> payload = event.reflectionFromJSON(data);
        if (!payload) {
            PARLO_LOGE << "reflection from json failed.";
            return false;
        }
        if (event.check(args, *payload)) {
            const int status = syncVersionMgr.getModuleSyncStatus(static_cast<unsigned>(moduleType));
            if (status != SyncVersionMgr::succeeded) {
                PARLO_LOGE << " moduleName=" << moduleName << ","
                           << " eventCode=" << eventCode << ","
                           << " syncStatus=" << status << ","
                           << " sync status error";
            } else if (!event.saveToDB(args, *payload)) {
                PARLO_LOGE << " moduleName=" << moduleName << ","
                           << " eventCode=" << eventCode << ","
                           << " args.id=" << args.id << ","
                           << " saveToDB failed.";
            } else if (!updateVersion(moduleType, args, *payload, data)) {
                PARLO_LOGE << "updateVersion failed."
                           << " moduleName=" << moduleName << ","
                           << " eventCode=" << eventCode << ","
                           << " args.id=" << args.id << ",";
            } else if (event.isUpdateVersion() && !syncVersionMgr.addModuleVersion(moduleType)) {
                PARLO_LOGE << "add module version failed."
                           << " moduleName=" << moduleName << ","
                           << " eventCode=" << eventCode << ","
                           << " args.id=" << args.id << ",";
            }
        }
        log::FunctionTracer tracer("invokeCallback", __LINE__);
        try {
            event.invokeCallback(args, *payload);
        } catch (const std::exception& e) {
            PARLO_LOGE << " moduleName=" << moduleName << ","
                       << " eventCode=" << eventCode << ","
                       << " time=" << sendTime << ","
                       << " invoke callback exception. " << e.what();
        }
        return true;
    } catch (const std::exception& e) {
        PARLO_LOGE << " moduleName=" << moduleName << ","
                   << " eventCode=" << eventCode << ","
                   << " time=" << sendTime << ","
                   << "std::exception. " << e.what();
        return false;
    }
}

std::uint32_t SyncBase::getRequiredId(std::int32_t moduleType, const rapidjson::Value& data) {
    const char* name = requiredIdName(moduleType);
    if (!name) {
        PARLO_LOGE << " moduleType=" << moduleType << ","
                   << " not support!!!";
        return 0;
    }
    // `data` that is no object holds no id either.
    if (!data.IsObject() || !data.HasMember(name)) {
        PARLO_LOGE << name << " json field not exisits!!";
        return 0;
    }
    const rapidjson::Value& id = data[name];
    if (!id.IsUint()) {
        PARLO_LOGE << name << " json field is no unsigned 32-bit integer!!";
        return 0;
    }
    return id.GetUint();
}

bool SyncBase::updateVersion(std::int32_t moduleType, const SyncArgs& args,
                             const common::JSONObjectBase& /*payload*/, const rapidjson::Value& data) {
    if (!data.IsObject()) return true;
    const auto member = data.FindMember("version");
    if (member == data.MemberEnd()) return true;
    if (!member->value.IsInt()) {
        PARLO_LOGE << " moduleType=" << moduleType << ","
                   << " args.id=" << args.id << ","
                   << " version is no 32-bit integer.";
        return false;
    }
    const std::int32_t version = member->value.GetInt();
    switch (moduleType) {
        case SyncVersionMgr::enterprise:
            return updateEnterVersion(args, version);
        case SyncVersionMgr::group:
            return updateGroupVersion(args, version);
        default:
            return true;
    }
}

bool SyncBase::updateEnterVersion(const SyncArgs& args, std::int32_t version) {
    using database::user::TEnterInfo;
    static const VersionColumn column{
        "parlo::manager::sync::SyncBase::updateEnterVersion", "update enter version failed. enterId=",
        [](std::uint32_t id) { return TEnterInfo::getInstance()->isEnterExsits(id); },
        [](std::uint32_t id) { return std::int64_t{TEnterInfo::getInstance()->getVersion(id, -1)}; },
        [](std::uint32_t id, std::int32_t value) {
            return TEnterInfo::getInstance()->setVersion(id, value);
        }};
    return raiseVersion(column, args, version);
}

bool SyncBase::updateGroupVersion(const SyncArgs& args, std::int32_t version) {
    using database::user::TGroupInfo;
    static const VersionColumn column{
        "parlo::manager::sync::SyncBase::updateGroupVersion", "update group version failed. groupId=",
        [](std::uint32_t id) { return TGroupInfo::getInstance()->isGroupExsits(id); },
        [](std::uint32_t id) { return TGroupInfo::getInstance()->getGroupVersion(id, -1); },
        [](std::uint32_t id, std::int32_t value) {
            return TGroupInfo::getInstance()->setGroupVersion(id, value);
        }};
    return raiseVersion(column, args, version);
}

void SyncBase::buildSyncMap() {
    if (syncMapBuilt.load(std::memory_order_acquire)) return;
    std::lock_guard lock(buildMutex);
    if (syncMapBuilt.load(std::memory_order_relaxed)) return;
    initSyncMap();
    syncMapBuilt.store(true, std::memory_order_release);
}

void SyncBase::initSyncMap(SyncMap& map) {
    if (handlerMgr.isEnterpriseEnabled()) addEnterEvents(map);
    if (handlerMgr.isFriendEnabled()) addFriendEvents(map);
    if (handlerMgr.isGroupEnabled()) addGroupEvents(map);
    if (handlerMgr.isUserEnabled()) addUserEvents(map);
}

}  // namespace parlo::manager::sync
