/*
 * Fills the fields of the notice interface from strings that the object itself holds, so a test
 * can make a notice in one expression.
 */
#pragma once

// An event notice as the notice centre hands it out, for the authorisation tests.
#include "interface/istr.h"
#include "interface/notice_interface.h"

namespace popkit_test {

class test_notice : public qel::data::IEventNoticeInfo {
public:
    test_notice(int32_t state, const wchar_t* text, const wchar_t* id = L"m1",
                const wchar_t* kind = L"friend", int64_t sent = 1700000000000000) {
        status = state;
        sendTime = sent;
        // These pointers lead to this object's own members, so it must outlive the code that reads
        // them, and a copied pointer would still lead here.
        msgId = &id_;
        version = &version_;
        businessId = &business_;
        bizTypeCode = &kind_;
        id_.assign(id);
        kind_.assign(kind);
        version_.assign(L"3");
        business_.assign(L"b7");
        // A null text leaves data as the base class set it.
        if (text) {
            data_.assign(text);
            data = &data_;
        }
    }
    const wchar_t* type_name() override { return L"IEventNoticeInfo"; }
    const wchar_t* name() override { return L"IEventNoticeInfo"; }
    bool query_interface(void**, const wchar_t*) override { return false; }

private:
    qel::kx::str_impl id_, version_, business_, kind_, data_;
};

}  // namespace popkit_test
