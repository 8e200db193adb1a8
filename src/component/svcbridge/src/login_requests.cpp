#include "svcbridge/login_requests.h"

#include "svcbridge/parlo_auth_impl.h"
#include "svcbridge/parlo_config_impl.h"
#include "svcbridge/parlo_ent_impl.h"
#include "svcbridge/parlo_friend_impl.h"
#include "svcbridge/parlo_group_impl.h"
#include "svcbridge/parlo_user_impl.h"

namespace qel::pub {

LoginRequests FacadeLoginRequests() {
    LoginRequests requests;
    requests.ownInfo = [] { userFacade().GetUserInfo(); };
    requests.configsBeforeLogin = [] { configFacade().GetConfigsNoLogin(); };
    requests.configs = [] { configFacade().GetConfigs(); };
    requests.userGroups = [] { groupFacade().GetUserGroups(); };
    requests.friends = [] { friendFacade().GetFriends(); };
    requests.canCreateEnter = [] { entFacade().CanCreateEnter(); };
    requests.authenticate = [](int32_t presence) { authFacade().Authentication(presence); };
    return requests;
}

LoginRequests& loginRequests() {
    static LoginRequests requests = FacadeLoginRequests();
    return requests;
}

}  // namespace qel::pub
