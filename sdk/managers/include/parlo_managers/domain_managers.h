#pragma once

// The domain managers whose work comes with their own features; they exist from library load
// like every long-lived SDK object.

namespace parlo::manager {

#define PARLO_DOMAIN_MANAGER(Name)       \
    class Name {                         \
    public:                              \
        virtual ~Name() = default;       \
    }

PARLO_DOMAIN_MANAGER(BizMessageMgr);
PARLO_DOMAIN_MANAGER(ChatMessageMgr);
PARLO_DOMAIN_MANAGER(EnterpriseMgr);
PARLO_DOMAIN_MANAGER(FriendMgr);
PARLO_DOMAIN_MANAGER(GroupMgr);
PARLO_DOMAIN_MANAGER(SessionUpdateMgr);
PARLO_DOMAIN_MANAGER(SyncInfoMgr);
PARLO_DOMAIN_MANAGER(UserMgr);
PARLO_DOMAIN_MANAGER(UserStatusMgr);

#undef PARLO_DOMAIN_MANAGER

extern BizMessageMgr bizMessageMgr;
extern ChatMessageMgr chatMessageMgr;
extern EnterpriseMgr enterpriseMgr;
extern FriendMgr friendMgr;
extern GroupMgr groupMgr;
extern SessionUpdateMgr sessionUpdateMgr;
extern SyncInfoMgr syncInfoMgr;
extern UserMgr userMgr;
extern UserStatusMgr userStatusMgr;

}  // namespace parlo::manager
