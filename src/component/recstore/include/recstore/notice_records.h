#pragma once

#include <array>
#include <cstddef>

#include "interface/notice_interface.h"

namespace qel::data {

// What the eight notice records share: the embedded strings the text members point at, the
// names, clone, and a copy_from that assigns every text and then the numbers the record's
// copy_numbers names.
template <class Self, class Interface, std::size_t TextCount>
class notice_record_impl : public Interface {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return Self::kName; }
    const wchar_t* type_name() override { return Self::kName; }

    bool clone(Interface** out) override {
        if (!out) return false;
        auto* copy = new Self;
        *out = copy;
        return copy->copy_from(this);
    }

    bool copy_from(Interface* source) override {
        if (!source) return false;
        for (auto member : Self::kTexts) (this->*member)->assign((source->*member)->c_str());
        static_cast<Self*>(this)->copy_numbers(*source);
        return true;
    }

protected:
    notice_record_impl() {
        for (std::size_t i = 0; i < TextCount; ++i) this->*Self::kTexts[i] = &strings_[i];
    }

private:
    std::array<qel::kx::str_impl, TextCount> strings_;
};

template <class Interface, std::size_t Count>
using text_members = std::array<qel::kx::istr * Interface::*, Count>;

class TypeLatestInfoImpl final : public notice_record_impl<TypeLatestInfoImpl, ITypeLatestInfo, 2> {
public:
    static constexpr const wchar_t* kName = L"ITypeLatestInfo";
    static constexpr text_members<ITypeLatestInfo, 2> kTexts{&ITypeLatestInfo::latestContent,
                                                             &ITypeLatestInfo::typeCode};
    void copy_numbers(const ITypeLatestInfo& source);
};

class BizGroupImpl final : public notice_record_impl<BizGroupImpl, IBizGroupInfo, 4> {
public:
    static constexpr const wchar_t* kName = L"IBizGroupInfo";
    static constexpr text_members<IBizGroupInfo, 4> kTexts{
        &IBizGroupInfo::groupName, &IBizGroupInfo::groupCode, &IBizGroupInfo::groupImgUrl,
        &IBizGroupInfo::remark};
    void copy_numbers(const IBizGroupInfo& source);
};

class BizTypeImpl final : public notice_record_impl<BizTypeImpl, IBizTypeInfo, 6> {
public:
    static constexpr const wchar_t* kName = L"IBizTypeInfo";
    static constexpr text_members<IBizTypeInfo, 6> kTexts{
        &IBizTypeInfo::bizGroupCode, &IBizTypeInfo::typeName,  &IBizTypeInfo::typeCode,
        &IBizTypeInfo::typeImgUrl,   &IBizTypeInfo::prefixUrl, &IBizTypeInfo::remark};
    void copy_numbers(const IBizTypeInfo& source);
};

class EventTemplateImpl final : public notice_record_impl<EventTemplateImpl, IEventTemplateInfo, 7> {
public:
    static constexpr const wchar_t* kName = L"IEventTemplateInfo";
    static constexpr text_members<IEventTemplateInfo, 7> kTexts{
        &IEventTemplateInfo::bizTypeCode, &IEventTemplateInfo::eventName,
        &IEventTemplateInfo::eventCode,   &IEventTemplateInfo::contentFormat,
        &IEventTemplateInfo::actionUrl,   &IEventTemplateInfo::notifyScopeDesc,
        &IEventTemplateInfo::remark};
    void copy_numbers(const IEventTemplateInfo& source);
};

class BizTemplateImpl final : public notice_record_impl<BizTemplateImpl, IBizTemplateInfo, 11> {
public:
    static constexpr const wchar_t* kName = L"IBizTemplateInfo";
    static constexpr text_members<IBizTemplateInfo, 11> kTexts{&IBizTemplateInfo::bizTypeCode,
                                                               &IBizTemplateInfo::templateName,
                                                               &IBizTemplateInfo::templateCode,
                                                               &IBizTemplateInfo::requestParametersSet,
                                                               &IBizTemplateInfo::formParametersSet,
                                                               &IBizTemplateInfo::richParametersSet,
                                                               &IBizTemplateInfo::notifyScopeDesc,
                                                               &IBizTemplateInfo::pointName,
                                                               &IBizTemplateInfo::pointUrl,
                                                               &IBizTemplateInfo::subjectBgcolor,
                                                               &IBizTemplateInfo::remark};
    void copy_numbers(const IBizTemplateInfo& source);
};

// copy_from leaves msgStamp and notifyFlag.
class EventNoticeImpl final : public notice_record_impl<EventNoticeImpl, IEventNoticeInfo, 10> {
public:
    static constexpr const wchar_t* kName = L"IEventNoticeInfo";
    static constexpr text_members<IEventNoticeInfo, 10> kTexts{
        &IEventNoticeInfo::msgId,      &IEventNoticeInfo::bizTypeCode,   &IEventNoticeInfo::eventCode,
        &IEventNoticeInfo::businessId, &IEventNoticeInfo::summary,       &IEventNoticeInfo::content,
        &IEventNoticeInfo::version,    &IEventNoticeInfo::messageSource, &IEventNoticeInfo::depId,
        &IEventNoticeInfo::data};
    void copy_numbers(const IEventNoticeInfo& source);
};

class MiniEventNoticeImpl final : public notice_record_impl<MiniEventNoticeImpl, IMiniEventNoticeInfo, 1> {
public:
    static constexpr const wchar_t* kName = L"IMiniEventNoticeInfo";
    static constexpr text_members<IMiniEventNoticeInfo, 1> kTexts{&IMiniEventNoticeInfo::depId};
    void copy_numbers(const IMiniEventNoticeInfo& source);
};

// copy_from leaves loadedFlag.
class BizNoticeImpl final : public notice_record_impl<BizNoticeImpl, IBizNoticeInfo, 16> {
public:
    static constexpr const wchar_t* kName = L"IBizNoticeInfo";
    static constexpr text_members<IBizNoticeInfo, 16> kTexts{
        &IBizNoticeInfo::msgId,      &IBizNoticeInfo::bizTypeCode,  &IBizNoticeInfo::templateCode,
        &IBizNoticeInfo::businessId, &IBizNoticeInfo::subject,      &IBizNoticeInfo::summary,
        &IBizNoticeInfo::content,    &IBizNoticeInfo::enterName,    &IBizNoticeInfo::imageUrl,
        &IBizNoticeInfo::form,       &IBizNoticeInfo::multiContent, &IBizNoticeInfo::rich,
        &IBizNoticeInfo::detailLink, &IBizNoticeInfo::linkUrl,      &IBizNoticeInfo::pointLink,
        &IBizNoticeInfo::version};
    void copy_numbers(const IBizNoticeInfo& source);
};

}  // namespace qel::data
