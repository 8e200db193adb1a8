#pragma once

#include <string>

#include "parlo_sync/sycn_base_ex.h"

namespace parlo::manager::sync::enter {

struct JSONEnterCreate : common::JSONObjectBase {
    JSONEnterCreate();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<int>* version;
};

struct JSONEnterDissolve : common::JSONObjectBase {
    JSONEnterDissolve();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<int>* version;
};

struct JSONEnterDefaultModify : common::JSONObjectBase {
    JSONEnterDefaultModify();
    common::JSONField<unsigned int>* enterId;
};

struct JSONWorkbenchPageRefresh : common::JSONObjectBase {
    JSONWorkbenchPageRefresh();
    common::JSONField<unsigned int>* enterId;
};

// The enterprise's descriptive texts that came; an absent one stays as stored.
struct JSONEnterInfoModify : common::JSONObjectBase {
    JSONEnterInfoModify();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<std::string>* enterName;
    common::JSONField<std::string>* shortName;
    common::JSONField<std::string>* synopsis;
    common::JSONField<std::string>* fax;
    common::JSONField<std::string>* website;
    common::JSONField<std::string>* address;
    common::JSONField<int>* version;
};

// A new enterprise is stored as a placeholder to be fetched (update time 0).
class EnterCreate final : public BaseEnter<JSONEnterCreate> {
public:
    EnterCreate() : BaseEnter("enter_create") {}
    bool doSaveToDB(const SyncArgs& args, const JSONEnterCreate& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONEnterCreate& payload) override;
};

// The user's default enterprise is a setting, not directory data: the module version stays.
class EnterDefaultModify final : public BaseEnter<JSONEnterDefaultModify> {
public:
    EnterDefaultModify() : BaseEnter("enter_default_modify") {}
    bool isUpdateVersion() override { return false; }
    bool doSaveToDB(const SyncArgs& args, const JSONEnterDefaultModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONEnterDefaultModify& payload) override;
};

class EnterDissolve final : public BaseEnter<JSONEnterDissolve> {
public:
    EnterDissolve() : BaseEnter("enter_dissolve") {}
    bool doSaveToDB(const SyncArgs& args, const JSONEnterDissolve& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONEnterDissolve& payload) override;
};

// The texts change together or not at all.
class EnterInfoModify final : public BaseEnter<JSONEnterInfoModify> {
public:
    EnterInfoModify() : BaseEnter("enter_info_modify") {}
    bool doSaveToDB(const SyncArgs& args, const JSONEnterInfoModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONEnterInfoModify& payload) override;
};

// Known to the table but not applied: both steps throw std::logic_error.
class WorkbenchPageRefresh final : public BaseEnter<JSONWorkbenchPageRefresh> {
public:
    WorkbenchPageRefresh() : BaseEnter("workbench_page_refresh") {}
    bool doSaveToDB(const SyncArgs& args, const JSONWorkbenchPageRefresh& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONWorkbenchPageRefresh& payload) override;
};

}  // namespace parlo::manager::sync::enter
