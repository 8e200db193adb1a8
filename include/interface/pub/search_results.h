#pragma once

// The result objects of the search facade's events: each holds the hits of one search, in the
// order the SDK found them. Readers use the fields by position, so the layout (the base, then
// the list) is part of the interface.

#include <list>
#include <parlo/types/enterprise.h>
#include <parlo/types/group.h>
#include <parlo/types/search.h>
#include <parlo/types/user.h>

#include "interface/interface_base.h"

namespace qel::pub {

template <class Hit>
class SearchResultObject : public kx::interface_base {
public:
    using element_type = Hit;

    bool query_interface(void**, const wchar_t*) override { return false; }

    std::list<Hit> result;
};

class ISearchFriendResult final : public SearchResultObject<parlo::types::FriendInfo> {
public:
    const wchar_t* name() override { return L"ISearchFriendResult"; }
};

class ISearchGroupResult final : public SearchResultObject<parlo::types::GroupInfo> {
public:
    const wchar_t* name() override { return L"ISearchGroupResult"; }
};

class ISearchGroupMemberResult final : public SearchResultObject<parlo::types::SearchGroupMemberInfo> {
public:
    const wchar_t* name() override { return L"ISearchGroupMemberResult"; }
};

class ISearchEnterResult final : public SearchResultObject<parlo::types::EnterInfo> {
public:
    const wchar_t* name() override { return L"ISearchEnterResult"; }
};

class ISearchEnterDeptResult final : public SearchResultObject<parlo::types::SearchDeptInfo> {
public:
    const wchar_t* name() override { return L"ISearchEnterDeptResult"; }
};

class ISearchEnterUserResult final : public SearchResultObject<parlo::types::SearchEnterUserInfo> {
public:
    const wchar_t* name() override { return L"ISearchEnterUserResult"; }
};

}  // namespace qel::pub
