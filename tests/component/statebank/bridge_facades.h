#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "interface/module_ids.h"
#include "interface/pub/iimuser.h"
#include "null_group_facade.h"

// The SDK bridge's group and user facades as statebank reaches them through the host: they
// record every request and answer nothing.
class recording_group_facade : public null_group_facade {
public:
    uint32_t GetGroupMember(uint32_t group_number, uint32_t user_number) override {
        std::lock_guard<std::mutex> hold(mutex_);
        members.emplace_back(group_number, user_number);
        return 1;
    }

    std::vector<std::pair<uint32_t, uint32_t>> members;

private:
    std::mutex mutex_;
};

class recording_user_facade : public qel::pub::IImUser {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"IImUser"; }
    uint32_t GetUserInfo() override {
        std::lock_guard<std::mutex> hold(mutex_);
        ++own_requests;
        return 1;
    }
    uint32_t GetPublicInfo(uint32_t user_number) override {
        std::lock_guard<std::mutex> hold(mutex_);
        users.push_back(user_number);
        return 1;
    }

    // The rest of the facade is not asked by the global data: refused.
    bool CreateUserInfo(qel::pub::IPubUserInfo**) override { return false; }
    uint32_t SendVerificationCodeForReg(const std::wstring&) override { return 0; }
    uint32_t CheckVerificationCodeForReg(const std::wstring&, const std::wstring&,
                                         const std::wstring&) override {
        return 0;
    }
    uint32_t SetPwdForReg(const std::wstring&, const std::wstring&, uint32_t, const std::wstring&,
                          const std::wstring&) override {
        return 0;
    }
    uint32_t UserRegister(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                          const std::wstring&, const std::wstring&) override {
        return 0;
    }
    std::shared_ptr<parlo::service::result::UserInfoResultBlock> GetUserInfoBlock() override {
        return nullptr;
    }
    std::shared_ptr<parlo::service::result::PublicInfoResultBlock> GetPublicInfoBlock(uint32_t) override {
        return nullptr;
    }
    uint32_t GetPublicInfos(const std::list<uint32_t>&) override { return 0; }
    std::shared_ptr<parlo::service::result::PublicInfosResultBlock> GetPublicInfosBlock(
        const std::list<uint32_t>&) override {
        return nullptr;
    }
    uint32_t EditUserInfo(qel::pub::IPubUserInfo*) override { return 0; }
    uint32_t UpdatePassword(const std::wstring&, const std::wstring&) override { return 0; }
    uint32_t SendVerificationCodeForResetPwd(const std::wstring&) override { return 0; }
    uint32_t CheckVerificationCodeForResetPwd(const std::wstring&, const std::wstring&,
                                              const std::wstring&) override {
        return 0;
    }
    uint32_t ResetPwd(const std::wstring&, const std::wstring&, uint32_t, const std::wstring&) override {
        return 0;
    }
    uint32_t EditAvatar(const std::wstring&) override { return 0; }
    uint32_t ValidatePwdForAccountBinding(const std::wstring&) override { return 0; }
    uint32_t SendVerificationCodeForAccountBinding(const std::wstring&, const std::wstring&) override {
        return 0;
    }
    uint32_t AccountBinding(const std::wstring&, const std::wstring&, const std::wstring&) override {
        return 0;
    }
    uint32_t AccountBindingWithDevice(const std::wstring&, const std::wstring&,
                                      const std::wstring&) override {
        return 0;
    }
    uint32_t GetUserBindingInfo(uint32_t) override { return 0; }
    uint32_t GetUserBindingInfos(const std::list<uint32_t>&) override { return 0; }

    int own_requests = 0;
    std::vector<uint32_t> users;

private:
    std::mutex mutex_;
};

// Answers "IImGroup" and "IImUser" of the SDK bridge from the host with the two facades.
inline void answer_bridge(fake_host& host, recording_group_facade& group, recording_user_facade& user) {
    host.set_finder([&group, &user](void** out, const std::wstring& module_id, const std::wstring& name) {
        if (module_id != qel::kx::module_ids::svcbridge) return false;
        if (name == L"IImGroup")
            *out = static_cast<qel::pub::IImGroup*>(&group);
        else if (name == L"IImUser")
            *out = static_cast<qel::pub::IImUser*>(&user);
        else
            return false;
        return true;
    });
}
