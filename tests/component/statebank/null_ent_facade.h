#pragma once

#include "interface/pub/iiment.h"

// The SDK bridge's enterprise facade answering nothing: every request is refused (0), every
// read empty. Tests override what they record.
class null_ent_facade : public qel::pub::IImEnt {
public:
    using EnterInfoBlock = std::shared_ptr<parlo::service::result::EnterInfoResultBlock>;
    using DepartmentBlock = std::shared_ptr<parlo::service::result::DepartmentInfoResultBlock>;
    using MemberBlock = std::shared_ptr<parlo::service::result::EnterUserInfoResultBlock>;
    using ParentsBlock = std::shared_ptr<parlo::service::result::ParentDepartmentsBlock>;
    using UserDepartments = std::shared_ptr<parlo::service::result::UserDepartmentsBlock>;

    // Nothing is counted or deleted here, so the object lives as long as whoever created it
    // decides, and a test may hold it as a plain member or local.
    void release() override {}
    // The out pointer is not written on refusal, so a caller that looks at it afterwards sees its
    // own starting value.
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"IImEnt"; }

    // Fails without touching the out pointer; there is no object for the caller to fill or
    // release.
    bool CreateEnterUserInfo(qel::pub::IPubEnterUserInfo**) override { return false; }
    uint32_t GetEnterInfo(uint32_t) override { return 0; }
    // The shared_ptr itself is null, not a pointer to an empty result, so code that reads through
    // it has to check it first.
    EnterInfoBlock GetEnterInfoBlock(uint32_t) override { return nullptr; }
    uint32_t GetEnterPublicInfo(uint32_t) override { return 0; }
    uint32_t GetEnterFull(uint32_t, uint32_t) override { return 0; }
    uint32_t InviteUserJoinEnter(const std::wstring&, const std::wstring&, uint32_t, const std::wstring&,
                                 const std::wstring&) override {
        return 0;
    }
    uint32_t InviteUsersJoinEnter(const std::vector<std::wstring>&, const std::vector<std::wstring>&,
                                  uint32_t, const std::wstring&) override {
        return 0;
    }
    uint32_t AcceptEnterInvite(uint32_t, uint32_t, const std::wstring&) override { return 0; }
    uint32_t RefuseEnterInvite(uint32_t, uint32_t, const std::wstring&, bool, const std::wstring&) override {
        return 0;
    }
    uint32_t ApplyUserJoinEnter(uint32_t, const std::wstring&) override { return 0; }
    uint32_t AcceptUserJoin(uint32_t, const std::wstring&, uint32_t) override { return 0; }
    uint32_t RefuseUserJoin(uint32_t, const std::wstring&, uint32_t, bool, const std::wstring&) override {
        return 0;
    }
    uint32_t LeaveEnterFromUser(uint32_t) override { return 0; }
    uint32_t LeaveEnterFromEnter(uint32_t, uint32_t) override { return 0; }
    uint32_t GetUserEnters(bool) override { return 0; }
    uint32_t GetMutualEnterprise(uint32_t) override { return 0; }
    uint32_t GetDepartmentTree(uint32_t, const std::wstring&) override { return 0; }
    uint32_t GetDepartmentInfo(uint32_t, const std::wstring&) override { return 0; }
    DepartmentBlock GetDepartmentInfoBlock(uint32_t, const std::wstring&) override { return nullptr; }
    uint32_t EditEnterUserInfo(uint32_t, qel::pub::IPubEnterUserInfo*) override { return 0; }
    uint32_t GetEnterUserInfo(uint32_t, uint32_t) override { return 0; }
    MemberBlock GetEnterUserInfoBlock(uint32_t, uint32_t) override { return nullptr; }
    uint32_t GetEnterUserInfos(uint32_t, const std::list<uint32_t>&) override { return 0; }
    uint32_t SetMasterEnter(uint32_t) override { return 0; }
    uint32_t CanCreateEnter() override { return 0; }
    uint32_t EditEnterInfo(uint32_t) override { return 0; }
    uint32_t CreateEnter(const std::wstring&, const std::wstring&, uint32_t, const std::wstring&) override {
        return 0;
    }
    // False reads as "not a member", so code that asks before acting takes its non-member path
    // unless a test overrides this.
    bool IsEnterExistsUser(uint32_t, uint32_t) override { return false; }
    bool IsDepartmentExistsUser(uint32_t, const std::wstring&, uint32_t) override { return false; }
    ParentsBlock GetParentDepartmentsBlock(uint32_t, const std::wstring&) override { return nullptr; }
    UserDepartments GetUserDepartmentsBlock(uint32_t, uint32_t) override { return nullptr; }
    uint32_t GetDeptMembers(uint32_t, const std::wstring&) override { return 0; }
    uint32_t GetDeptMemberInfo(uint32_t, const std::wstring&, uint32_t) override { return 0; }
    uint32_t GetDeptMemberInfos(uint32_t, const std::wstring&, const std::list<uint32_t>&) override {
        return 0;
    }
};
