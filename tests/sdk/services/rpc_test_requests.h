#pragma once

// RPC request classes for the tests, built on the RPC bases as the SDK's own are, over real
// generated methods.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <rpc/ConfigService.h>
#include <rpc/GroupService.h>
#include <rpc/UserService.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine_test_support.h"
#include "hang_guard.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_services/base_service_thrift_ex.h"
#include "parlo_services/handler_mgr.h"

namespace services_test {

namespace rpc_user = ::pro::ferlo::vod::cross::client::user::service;
namespace rpc_config = ::pro::ferlo::sys::cross::client::config::service;
namespace rpc_group = ::pro::ferlo::vod::cross::client::group::service;

// The worker that ran the latest request's onServiceThread.
inline std::atomic<std::thread::id>& lastWorker() {
    static std::atomic<std::thread::id> id;
    return id;
}

// The ids of the tests' requests that are gone. The engine lets go of a request only once its
// work has ended (its delivery, its calls, its withdrawal), so its end is the sentinel of a check
// that it did nothing more.
class EndedRequests {
public:
    void note(std::uint32_t reqid) {
        {
            std::lock_guard lock(mutex_);
            ended_.insert(reqid);
        }
        changed_.notify_all();
    }
    bool waitFor(std::uint32_t reqid) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, hang_guard::limit(std::chrono::seconds(10)),
                                 [&] { return ended_.count(reqid) != 0; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::set<std::uint32_t> ended_;
};

inline EndedRequests& endedRequests() {
    static EndedRequests requests;
    return requests;
}

// Hands the reply's code and text to the caller as a BaseResult.
template <class Args, class Result, class Reply>
class ReportingCall : public parlo::service::BaseServiceThriftEx<Args, Result, Reply> {
public:
    using parlo::service::BaseServiceThriftEx<Args, Result, Reply>::BaseServiceThriftEx;
    ~ReportingCall() override { endedRequests().note(this->getReqid()); }

    void onCompleted(Reply& completed) override {
        auto result = std::make_shared<ValueResult>();
        result->resultcode = completed.resultcode;
        result->resultmsg = parlo::common::Utils::toUnicode(completed.resultmsg);
        parlo::manager::handlerMgr.callback(this->getReqid(), result);
    }

protected:
    void noteWorker() { lastWorker() = std::this_thread::get_id(); }
};

class GetUserInfos
    : public ReportingCall<rpc_user::UserService_getUserInfos_pargs,
                           rpc_user::UserService_getUserInfos_presult, rpc_user::UserInfosResult> {
public:
    GetUserInfos() : ReportingCall("ZedorAveruvUserService", "getUserInfos") {}
    std::uint32_t doService(std::int32_t userId) {
        users_ = {userId};
        return beginService(true);
    }
    void onServiceThread() override {
        noteWorker();
        rpc_user::UserService_getUserInfos_pargs args;
        args.reqUserNumbers = &users_;
        writeArgs(args);
    }

private:
    std::vector<std::int32_t> users_;
};

// The same call with a completion that only logs: it never delivers, so nothing but the engine
// takes it off the request table.
class LoggedUserInfos : public GetUserInfos {
public:
    void onCompleted(rpc_user::UserInfosResult& completed) override {
        PARLO_LOGI << " reqid=" << getReqid() << ", code=" << completed.resultcode;
    }
};

class GetConfigsNoLogin
    : public ReportingCall<rpc_config::ConfigService_getConfigsNoLogin_pargs,
                           rpc_config::ConfigService_getConfigsNoLogin_presult, rpc_config::ConfigsResult> {
public:
    GetConfigsNoLogin() : ReportingCall("ZedorAveruvConfigService", "getConfigsNoLogin") {}
    std::uint32_t doService(std::int32_t version) {
        version_ = version;
        return beginService(true);
    }
    void onServiceThread() override {
        noteWorker();
        rpc_config::ConfigService_getConfigsNoLogin_pargs args;
        args.clientInfo = &clientInfo_;
        args.currentVersion = &version_;
        writeArgs(args);
    }

private:
    std::string clientInfo_ = "client";
    std::int32_t version_ = 0;
};

class GetGroupInfo
    : public ReportingCall<rpc_group::GroupService_getGroupInfo_pargs,
                           rpc_group::GroupService_getGroupInfo_presult, rpc_group::GetGroupInfoResult> {
public:
    GetGroupInfo() : ReportingCall("ZedorAveruvGroupService", "getGroupInfo") {}
    std::uint32_t doService(std::int32_t group) {
        group_ = group;
        return beginService(true);
    }
    void onServiceThread() override {
        noteWorker();
        rpc_group::GroupService_getGroupInfo_pargs args;
        args.groupNumber = &group_;
        writeArgs(args);
    }

private:
    std::int32_t group_ = 0;
};

}  // namespace services_test
