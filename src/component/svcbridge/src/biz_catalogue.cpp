#include "svcbridge/biz_catalogue.h"

#include <cstdint>
#include <string>

#include "interface/log_interface.h"

namespace qel::pub {
namespace {

using namespace parlo::types;
using data::IBizGroupInfo;
using data::IBizTemplateInfo;
using data::IBizTypeInfo;
using data::IEventTemplateInfo;

// One field's copy: texts as wide text, 16-bit values widened without sign, enumerations as
// their value.
void put(kx::istr* to, const std::wstring& from) {
    if (to) to->assign(from.c_str());
}
void put(std::int32_t& to, std::uint16_t from) {
    to = from;
}
void put(std::uint16_t& to, std::uint16_t from) {
    to = from;
}
void put(std::int32_t& to, std::uint32_t from) {
    to = static_cast<std::int32_t>(from);
}
void put(std::int32_t& to, Reminder from) {
    to = static_cast<std::int32_t>(from);
}

template <class>
struct owner_of;
template <class Owner, class Member>
struct owner_of<Member Owner::*> {
    using type = Owner;
};

// Copies the SDK record's member `From` into the store record's member `To`.
template <auto From, auto To>
void field(const typename owner_of<decltype(From)>::type& sdk,
           typename owner_of<decltype(To)>::type& record) {
    put(record.*To, sdk.*From);
}

template <class Sdk, class Record>
using Field = void (*)(const Sdk&, Record&);

// The SDK's `id` names the role the group or type stands for.
constexpr Field<BizGroup, IBizGroupInfo> kGroupFields[] = {
    field<&BizGroup::groupName, &IBizGroupInfo::groupName>,
    field<&BizGroup::groupCode, &IBizGroupInfo::groupCode>,
    field<&BizGroup::groupType, &IBizGroupInfo::groupType>,
    field<&BizGroup::groupImgUrl, &IBizGroupInfo::groupImgUrl>,
    field<&BizGroup::titleShowFortmat, &IBizGroupInfo::titleShowFortmat>,
    field<&BizGroup::maxShowSize, &IBizGroupInfo::maxShowSize>,
    field<&BizGroup::version, &IBizGroupInfo::version>,
    field<&BizGroup::remark, &IBizGroupInfo::remark>,
    field<&BizGroup::roleType, &IBizGroupInfo::roleType>,
    field<&BizGroup::id, &IBizGroupInfo::roleId>,
};

// mobileRemindType is the phone client's and is not kept.
constexpr Field<BizType, IBizTypeInfo> kTypeFields[] = {
    field<&BizType::bizGroupCode, &IBizTypeInfo::bizGroupCode>,
    field<&BizType::typeName, &IBizTypeInfo::typeName>,
    field<&BizType::typeCode, &IBizTypeInfo::typeCode>,
    field<&BizType::aggregateFlag, &IBizTypeInfo::aggregateFlag>,
    field<&BizType::aggregateNum, &IBizTypeInfo::aggregateNum>,
    field<&BizType::pcRemindType, &IBizTypeInfo::pcRemindType>,
    field<&BizType::pcContentShowFormat, &IBizTypeInfo::pcContentShowFormat>,
    field<&BizType::titleShowFortmat, &IBizTypeInfo::titleShowFortmat>,
    field<&BizType::maxShowSize, &IBizTypeInfo::maxShowSize>,
    field<&BizType::typeImgUrl, &IBizTypeInfo::typeImgUrl>,
    field<&BizType::prefixUrl, &IBizTypeInfo::prefixUrl>,
    field<&BizType::expiredDays, &IBizTypeInfo::expiredDays>,
    field<&BizType::version, &IBizTypeInfo::version>,
    field<&BizType::remark, &IBizTypeInfo::remark>,
    field<&BizType::roleType, &IBizTypeInfo::roleType>,
    field<&BizType::id, &IBizTypeInfo::roleId>,
};

constexpr Field<EventTemplate, IEventTemplateInfo> kEventTemplateFields[] = {
    field<&EventTemplate::bizTypeCode, &IEventTemplateInfo::bizTypeCode>,
    field<&EventTemplate::eventName, &IEventTemplateInfo::eventName>,
    field<&EventTemplate::eventCode, &IEventTemplateInfo::eventCode>,
    field<&EventTemplate::contentFormat, &IEventTemplateInfo::contentFormat>,
    field<&EventTemplate::actionType, &IEventTemplateInfo::actionType>,
    field<&EventTemplate::reminder, &IEventTemplateInfo::reminder>,
    field<&EventTemplate::count, &IEventTemplateInfo::count>,
    field<&EventTemplate::actionUrl, &IEventTemplateInfo::actionUrl>,
    field<&EventTemplate::notifyScopeDesc, &IEventTemplateInfo::notifyScopeDesc>,
    field<&EventTemplate::feedbackFlag, &IEventTemplateInfo::feedbackFlag>,
    field<&EventTemplate::version, &IEventTemplateInfo::version>,
    field<&EventTemplate::remark, &IEventTemplateInfo::remark>,
};

constexpr Field<BizTemplate, IBizTemplateInfo> kBizTemplateFields[] = {
    field<&BizTemplate::bizTypeCode, &IBizTemplateInfo::bizTypeCode>,
    field<&BizTemplate::templateName, &IBizTemplateInfo::templateName>,
    field<&BizTemplate::templateCode, &IBizTemplateInfo::templateCode>,
    field<&BizTemplate::requestParametersSet, &IBizTemplateInfo::requestParametersSet>,
    field<&BizTemplate::organizationRelation, &IBizTemplateInfo::organizationRelation>,
    field<&BizTemplate::multiImageText, &IBizTemplateInfo::multiImageText>,
    field<&BizTemplate::multiLimit, &IBizTemplateInfo::multiLimit>,
    field<&BizTemplate::imagePosition, &IBizTemplateInfo::imagePosition>,
    field<&BizTemplate::allowAttach, &IBizTemplateInfo::allowAttach>,
    field<&BizTemplate::allowAttachLimit, &IBizTemplateInfo::allowAttachLimit>,
    field<&BizTemplate::allowForm, &IBizTemplateInfo::allowForm>,
    field<&BizTemplate::allowFormLimit, &IBizTemplateInfo::allowFormLimit>,
    field<&BizTemplate::formParametersSet, &IBizTemplateInfo::formParametersSet>,
    field<&BizTemplate::allowRich, &IBizTemplateInfo::allowRich>,
    field<&BizTemplate::allowRichLimit, &IBizTemplateInfo::allowRichLimit>,
    field<&BizTemplate::richParametersSet, &IBizTemplateInfo::richParametersSet>,
    field<&BizTemplate::feedbackFlag, &IBizTemplateInfo::feedbackFlag>,
    field<&BizTemplate::reminder, &IBizTemplateInfo::reminder>,
    field<&BizTemplate::count, &IBizTemplateInfo::count>,
    field<&BizTemplate::notifyScopeDesc, &IBizTemplateInfo::notifyScopeDesc>,
    field<&BizTemplate::pointName, &IBizTemplateInfo::pointName>,
    field<&BizTemplate::pointUrl, &IBizTemplateInfo::pointUrl>,
    field<&BizTemplate::pointShowFortmat, &IBizTemplateInfo::pointShowFortmat>,
    field<&BizTemplate::urlType, &IBizTemplateInfo::urlType>,
    field<&BizTemplate::contentLengthLimit, &IBizTemplateInfo::contentLengthLimit>,
    field<&BizTemplate::subjectBgcolor, &IBizTemplateInfo::subjectBgcolor>,
    field<&BizTemplate::version, &IBizTemplateInfo::version>,
    field<&BizTemplate::remark, &IBizTemplateInfo::remark>,
};

template <class Sdk, class Record, std::size_t N>
Record* convert(glb::inotice_center_mgr& centre, bool (glb::inotice_center_mgr::*create)(Record**),
                const Sdk& sdk, const Field<Sdk, Record> (&fields)[N], const wchar_t* nullLine) {
    Record* record = nullptr;
    if (!(centre.*create)(&record) || !record) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"%ls", nullLine);
        return nullptr;
    }
    for (const auto copy : fields) copy(sdk, *record);
    return record;
}

}  // namespace

IBizGroupInfo* SaveBizGroup(glb::inotice_center_mgr& centre, const BizGroup& group) {
    return convert(centre, &glb::inotice_center_mgr::CreateBizGroup, group, kGroupFields,
                   L"BizNotifyHandler::SaveBizGroup pGroup is null!");
}

IBizTypeInfo* SaveBizType(glb::inotice_center_mgr& centre, const BizType& type) {
    return convert(centre, &glb::inotice_center_mgr::CreateBizType, type, kTypeFields,
                   L"BizNotifyHandler::SaveBizType pType is null!");
}

IEventTemplateInfo* SaveBizEventTemplate(glb::inotice_center_mgr& centre,
                                         const EventTemplate& eventTemplate) {
    return convert(centre, &glb::inotice_center_mgr::CreateEventTemplate, eventTemplate, kEventTemplateFields,
                   L"BizNotifyHandler::SaveBizEventTemplate pEvTemp is null!");
}

IBizTemplateInfo* SaveBizBizTemplate(glb::inotice_center_mgr& centre, const BizTemplate& bizTemplate) {
    return convert(centre, &glb::inotice_center_mgr::CreateBizTemplate, bizTemplate, kBizTemplateFields,
                   L"BizNotifyHandler::SaveBizBizTemplate pBizTemp is null!");
}

}  // namespace qel::pub
