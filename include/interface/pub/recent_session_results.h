#pragma once

// The objects of the recent-session events of the SDK bridge. They declare no operation:
// plug-ins read the members after the base directly, so their order and widths are the
// contract. Each starts with one reference, which goes to the host with its event.

#include <cstdint>
#include <list>
#include <memory>

#include "interface/interface_base.h"
#include "interface/istr.h"
#include "parlo/types/session.h"

namespace qel::pub {

class IRecentList : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IRecentList";
};
class IRecentSessionUpdate : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IRecentSessionUpdate";
};
class IFixStickResult : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IFixStickResult";
};

// Implements the base operations every object below shares: its name and no other interface.
template <class Interface>
class RecentSessionPayload : public Interface {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return Interface::interface_name; }
};

// One entry of the session list (in the container of WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS).
class RecentListImpl : public RecentSessionPayload<IRecentList> {
public:
    std::shared_ptr<parlo::types::RecentSessionInfo> info;
};

// A change of one recent session (EVT_RECENT_SESSION_UPDATE).
class RecentSessionUpdateImpl : public RecentSessionPayload<IRecentSessionUpdate> {
public:
    RecentSessionUpdateImpl() = default;
    RecentSessionUpdateImpl(const RecentSessionUpdateImpl&) = delete;
    RecentSessionUpdateImpl& operator=(const RecentSessionUpdateImpl&) = delete;

    uint32_t sessionId = 0;
    int32_t sessionType = 0;
    // For a business session: what the notice centre found (1 a business group, 2 a business
    // type) and how it is shown; 0 otherwise.
    int32_t infoKind = 0;
    int32_t infoState = 0;
    // The SDK's RecentSessionOption.
    int32_t option = 0;
    // The business group's or type's code; empty otherwise. Points at the object's own text.
    kx::istr* typeCode = &typeCodeText_;

private:
    kx::str_impl typeCodeText_;
};

// The pinned sessions of a session list (EVT_FIX_STICK_RESULT).
class FixStickResult : public RecentSessionPayload<IFixStickResult> {
public:
    std::list<parlo::types::FixStickInfo> list;
};

}  // namespace qel::pub
