#include "statebank/directory_requests.h"

#include "interface/pub/iiment.h"
#include "interface/pub/iimgroup.h"
#include "interface/imain.h"
#include "interface/module_ids.h"
#include "interface/pub/iimuser.h"
#include "statebank/dll_object.h"

namespace statebank {
namespace {

template <class Facade, class Ask>
void with_bridge_facade(Ask ask) {
    dll_object* module = module_object();
    qel::kx::imain* host = module ? module->host() : nullptr;
    if (!host) return;
    qel::kx::iface_holder<Facade> facade(
        qel::kx::query_module_as<Facade>(host, qel::kx::module_ids::svcbridge));
    if (facade) ask(facade.get());
}

}  // namespace

void ask_enterprise(uint32_t ent_id) {
    with_bridge_facade<qel::pub::IImEnt>(
        [ent_id](qel::pub::IImEnt* facade) { facade->GetEnterInfo(ent_id); });
}

void ask_enterprise_member(uint32_t ent_id, uint32_t user_id) {
    with_bridge_facade<qel::pub::IImEnt>(
        [ent_id, user_id](qel::pub::IImEnt* facade) { facade->GetEnterUserInfo(ent_id, user_id); });
}

void ask_group_member(uint32_t tribe_id, uint32_t user_id) {
    with_bridge_facade<qel::pub::IImGroup>(
        [tribe_id, user_id](qel::pub::IImGroup* facade) { facade->GetGroupMember(tribe_id, user_id); });
}

void ask_user(uint32_t user_id, bool own) {
    with_bridge_facade<qel::pub::IImUser>([user_id, own](qel::pub::IImUser* facade) {
        if (own)
            facade->GetUserInfo();
        else
            facade->GetPublicInfo(user_id);
    });
}

}  // namespace statebank
