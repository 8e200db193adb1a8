#pragma once

#include "parlo_sync/sync_base.h"

namespace parlo::manager::sync {

// An event over its own payload type: the dispatcher's calls reach the typed operations.
template <class Payload>
class SycnBaseEx : public SyncBase {
public:
    using SyncBase::SyncBase;

    std::shared_ptr<common::JSONObjectBase> createJSONObject() override {
        return std::make_shared<Payload>();
    }
    bool check(const SyncArgs& args, const common::JSONObjectBase& payload) override {
        return doCheck(args, dynamic_cast<const Payload&>(payload));
    }
    bool saveToDB(const SyncArgs& args, const common::JSONObjectBase& payload) override {
        return doSaveToDB(args, dynamic_cast<const Payload&>(payload));
    }
    void invokeCallback(const SyncArgs& args, const common::JSONObjectBase& payload) override {
        doInvokeCallback(args, dynamic_cast<const Payload&>(payload));
    }

    virtual bool doCheck(const SyncArgs&, const Payload&) { return true; }
    virtual bool doSaveToDB(const SyncArgs& args, const Payload& payload) = 0;
    virtual void doInvokeCallback(const SyncArgs& args, const Payload& payload) = 0;
};

// The base of one module's events: the module's name is fixed, the event code is the event's.
template <class Payload, const char* moduleName>
class ModuleEvent : public SycnBaseEx<Payload> {
public:
    explicit ModuleEvent(const char* eventCode) : SycnBaseEx<Payload>(moduleName, eventCode) {}
};

inline constexpr char enterModuleName[] = "enter";
inline constexpr char friendModuleName[] = "friend";
inline constexpr char groupModuleName[] = "group";
inline constexpr char userModuleName[] = "user";

// The bases of the enterprise, friend, group and user events: `DeptCreate() : BaseEnter("dept_create")`.
template <class Payload>
class BaseEnter : public ModuleEvent<Payload, enterModuleName> {
public:
    using ModuleEvent<Payload, enterModuleName>::ModuleEvent;
};
template <class Payload>
class BaseFriend : public ModuleEvent<Payload, friendModuleName> {
public:
    using ModuleEvent<Payload, friendModuleName>::ModuleEvent;
};
template <class Payload>
class BaseGroup : public ModuleEvent<Payload, groupModuleName> {
public:
    using ModuleEvent<Payload, groupModuleName>::ModuleEvent;
};
template <class Payload>
class BaseUser : public ModuleEvent<Payload, userModuleName> {
public:
    using ModuleEvent<Payload, userModuleName>::ModuleEvent;
};

}  // namespace parlo::manager::sync
