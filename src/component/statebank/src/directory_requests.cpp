#include "statebank/directory_requests.h"

#include "interface/im_ent.h"
#include "interface/imain.h"
#include "interface/module_ids.h"
#include "statebank/dll_object.h"

namespace statebank {
namespace {

template <class Ask>
void with_enterprise_facade(Ask ask) {
    dll_object* module = module_object();
    qel::kx::imain* host = module ? module->host() : nullptr;
    if (!host) return;
    qel::kx::iface_holder<qel::pub::IImEnt> facade(
        qel::kx::query_module_as<qel::pub::IImEnt>(host, qel::kx::module_ids::svcbridge));
    if (facade) ask(facade.get());
}

}  // namespace

void ask_enterprise(uint32_t ent_id) {
    with_enterprise_facade([ent_id](qel::pub::IImEnt* facade) { facade->GetEnterInfo(ent_id); });
}

void ask_enterprise_member(uint32_t ent_id, uint32_t user_id) {
    with_enterprise_facade(
        [ent_id, user_id](qel::pub::IImEnt* facade) { facade->GetEnterUserInfo(ent_id, user_id); });
}

}  // namespace statebank
