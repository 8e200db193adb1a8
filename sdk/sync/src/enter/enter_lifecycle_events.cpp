/*
 * Applies sync notices about a whole enterprise to the user database and reports them to the
 * enterprise handler. A JSON payload class registers the fields of a notice, and the event class
 * beside it stores the change in doSaveToDB and announces it in doInvokeCallback. Creation and
 * field edits write TEnterInfo directly inside a transaction, while a new default enterprise and a
 * dissolved one go through enterpriseMgr. Storage is keyed by args.id except for the default
 * change, which takes enterId from its payload. WorkbenchPageRefresh throws std::logic_error from
 * both methods.
 */
#include "parlo_sync/enter/enter_lifecycle_events.h"

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "enter_event_support.h"
#include "parlo_core/log.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_enter_info.h"

namespace parlo::manager::sync::enter {

using common::JSONField;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::EnterRecord;
using database::user::TEnterInfo;

JSONEnterCreate::JSONEnterCreate()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

JSONEnterDissolve::JSONEnterDissolve()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

JSONEnterDefaultModify::JSONEnterDefaultModify()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))) {}

JSONWorkbenchPageRefresh::JSONWorkbenchPageRefresh()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))) {}

// The six texts are registered with false and are the ones doSaveToDB tests with hasValue, so a
// notice may carry just the texts that changed.
JSONEnterInfoModify::JSONEnterInfoModify()
    : enterId(addField("enterId", std::make_shared<JSONField<unsigned int>>(true, "enterId"))),
      enterName(addField("enterName", std::make_shared<JSONField<std::string>>(false, "enterName"))),
      shortName(addField("shortName", std::make_shared<JSONField<std::string>>(false, "shortName"))),
      synopsis(addField("synopsis", std::make_shared<JSONField<std::string>>(false, "synopsis"))),
      fax(addField("fax", std::make_shared<JSONField<std::string>>(false, "fax"))),
      website(addField("website", std::make_shared<JSONField<std::string>>(false, "website"))),
      address(addField("address", std::make_shared<JSONField<std::string>>(false, "address"))),
      version(addField("version", std::make_shared<JSONField<int>>(true, "version"))) {}

bool EnterCreate::doSaveToDB(const SyncArgs& args, const JSONEnterCreate& payload) {
    AutoTransaction transaction(DBUser::getInstance());
    EnterRecord record;
    // Only the id is filled in, because the payload brings no name or other profile text to store.
    record.enterId = args.id;
    if (TEnterInfo::getInstance()->save(record, 0)) return true;
    PARLO_LOG_AS(log::error, "parlo::manager::sync::enter::EnterCreate::doSaveToDB")
        << "save fail."
        << " obj.enterId.value=" << payload.enterId->value << ",";
    // Success returns without touching the transaction, so a failed save has to ask for the
    // rollback explicitly.
    transaction.rollback();
    return false;
}

void EnterCreate::doInvokeCallback(const SyncArgs& args, const JSONEnterCreate&) {
    enterpriseHandler()->OnEnterAdd({args.id});
}

bool EnterDefaultModify::doSaveToDB(const SyncArgs&, const JSONEnterDefaultModify& payload) {
    return enterpriseMgr.setMasterEnter(payload.enterId->value);
}

void EnterDefaultModify::doInvokeCallback(const SyncArgs&, const JSONEnterDefaultModify& payload) {
    enterpriseHandler()->OnEnterDefaultChange(payload.enterId->value);
}

bool EnterDissolve::doSaveToDB(const SyncArgs& args, const JSONEnterDissolve&) {
    return enterpriseMgr.deleteEnter(args.id);
}

void EnterDissolve::doInvokeCallback(const SyncArgs& args, const JSONEnterDissolve&) {
    enterpriseHandler()->OnEnterRemove({args.id});
}

bool EnterInfoModify::doSaveToDB(const SyncArgs& args, const JSONEnterInfoModify& payload) {
    using Setter = bool (TEnterInfo::*)(std::uint32_t, const std::string&);
    // Pairs each optional text with the setter of its column, so one loop serves them all. A new
    // text needs a payload field and a line here. The field pointers do not own anything and stay
    // valid because payload outlives the loop.
    const std::vector<std::pair<const common::JSONField<std::string>*, Setter>> fields{
        {payload.enterName, &TEnterInfo::setEnterName}, {payload.shortName, &TEnterInfo::setShortName},
        {payload.synopsis, &TEnterInfo::setSynopsis},   {payload.fax, &TEnterInfo::setFax},
        {payload.website, &TEnterInfo::setWebsite},     {payload.address, &TEnterInfo::setAddress}};
    AutoTransaction transaction(DBUser::getInstance());
    auto* enterprises = TEnterInfo::getInstance();
    for (const auto& [field, setter] : fields) {
        // A field the notice left out is skipped and its column keeps its value. With only fax and
        // website carried, setFax and setWebsite run and the other four setters do not. If
        // setWebsite then fails, the rollback takes the new fax back too, so the row never ends up
        // half updated.
        if (!field->hasValue || (enterprises->*setter)(args.id, field->value)) continue;
        transaction.rollback();
        return false;
    }
    return true;
}

void EnterInfoModify::doInvokeCallback(const SyncArgs& args, const JSONEnterInfoModify&) {
    enterpriseHandler()->OnEnterInfoUpdate({args.id});
}

bool WorkbenchPageRefresh::doSaveToDB(const SyncArgs&, const JSONWorkbenchPageRefresh&) {
    throw std::logic_error("WorkbenchPageRefresh::doSaveToDB is not implemented.");
}

void WorkbenchPageRefresh::doInvokeCallback(const SyncArgs&, const JSONWorkbenchPageRefresh&) {
    throw std::logic_error("WorkbenchPageRefresh::doInvokeCallback is not implemented.");
}

}  // namespace parlo::manager::sync::enter
