#pragma once

// The request engine's and long connection's objects whose work comes with the request engine;
// they exist from library load like every long-lived SDK object.

namespace parlo::manager {

class NetTrafficMgr {
public:
    virtual ~NetTrafficMgr() = default;
};

class RequestFilterMgr {
public:
    virtual ~RequestFilterMgr() = default;
};

class RequestStatMgr {
public:
    virtual ~RequestStatMgr() = default;
};

class SessionPackMgr {
public:
    virtual ~SessionPackMgr() = default;
};

extern NetTrafficMgr netTrafficMgr;
extern RequestFilterMgr requestFilterMgr;
extern RequestStatMgr requestStatMgr;
extern SessionPackMgr sessionPackMgr;

}  // namespace parlo::manager

namespace parlo::network {

class LongConnector {
public:
    virtual ~LongConnector() = default;
};

class NetConnector {
public:
    virtual ~NetConnector() = default;
};

class NetReceiver {
public:
    virtual ~NetReceiver() = default;
};

class NetSender {
public:
    virtual ~NetSender() = default;
};

class NetworkDevice {
public:
    virtual ~NetworkDevice() = default;
};

extern LongConnector longConnector;
extern NetConnector netConnector;
extern NetReceiver netReceiver;
extern NetSender netSender;
extern NetworkDevice networkDevice;

}  // namespace parlo::network
