#pragma once

// The SDK's long-lived objects are plain objects of static storage, built when the library is
// loaded, before the first exported call, by constructors that start no thread. They live in
// several libraries, so their order is fixed here, once: each definition carries its place, and
// the loader builds them in this order and destroys them in the reverse one.
namespace parlo::registration {

enum StaticObject : int {
    // 1: the SDK log's logger and appender are made by the log set-up and outlive all of these.
    platform = 2,
    accountMgr,
    bizMessageMgr,
    certificateMgr,
    chatMessageMgr,
    configMgr,
    enterpriseMgr,
    friendMgr,
    groupMgr,
    handlerMgr,
    historyFetches,
    hostServiceMgr,
    netTrafficMgr,
    requestStatMgr,
    serviceCenterMgr,
    sessionPackMgr,
    sessionUpdateMgr,
    storageDatabases,
    syncInfoMgr,
    syncVersionMgr,
    taskPoolMgr,
    userMgr,
    userStatusMgr,
    syncMap,
    longConnector,
    netConnector,
    netReceiver,
    netSender,
    networkDevice,
    noLoginMethods,
    // Last, so destroyed first: it ends the processing thread, which uses the objects above.
    netHandler,
};

// Priorities below 1000 stay free for anything that must exist before the SDK's objects.
inline constexpr int firstPriority = 1000;

}  // namespace parlo::registration

// Marks the definition of one of the objects above: `Type name PARLO_STATIC_OBJECT(name);`
#define PARLO_STATIC_OBJECT(rank) \
    __attribute__((init_priority(::parlo::registration::firstPriority + ::parlo::registration::rank)))
