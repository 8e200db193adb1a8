#pragma once

#include "field_table.h"

// One table per record pair, the fields in declaration order (the records mirror the structs
// field for field). The only field named differently on the two sides is the RPC notify_state of
// GroupNoticeActionSet.
namespace parlo::common::schema {

#define PARLO_RECORD_TABLE(SdkRecord, ...)   \
    template <>                              \
    struct Fields<SdkRecord> {               \
        using Sdk = SdkRecord;               \
        using Rpc = RpcOf<SdkRecord>::type;  \
        using list = FieldList<__VA_ARGS__>; \
    };

PARLO_RECORD_TABLE(types::BizGroup, PARLO_FIELD(groupName), PARLO_FIELD(groupCode), PARLO_FIELD(groupType),
                   PARLO_FIELD(groupImgUrl), PARLO_FIELD(titleShowFortmat), PARLO_FIELD(maxShowSize),
                   PARLO_FIELD(version), PARLO_FIELD(remark), PARLO_FIELD(id), PARLO_FIELD(roleType))
PARLO_RECORD_TABLE(types::BizTemplate, PARLO_FIELD(bizTypeCode), PARLO_FIELD(templateName),
                   PARLO_FIELD(templateCode), PARLO_FIELD(requestParametersSet),
                   PARLO_FIELD(organizationRelation), PARLO_FIELD(multiImageText), PARLO_FIELD(multiLimit),
                   PARLO_FIELD(imagePosition), PARLO_FIELD(allowAttach), PARLO_FIELD(allowAttachLimit),
                   PARLO_FIELD(allowForm), PARLO_FIELD(allowFormLimit), PARLO_FIELD(formParametersSet),
                   PARLO_FIELD(allowRich), PARLO_FIELD(allowRichLimit), PARLO_FIELD(richParametersSet),
                   PARLO_FIELD(feedbackFlag), PARLO_FIELD(reminder), PARLO_FIELD(count),
                   PARLO_FIELD(notifyScopeDesc), PARLO_FIELD(pointName), PARLO_FIELD(pointUrl),
                   PARLO_FIELD(pointShowFortmat), PARLO_FIELD(urlType), PARLO_FIELD(contentLengthLimit),
                   PARLO_FIELD(subjectBgcolor), PARLO_FIELD(version), PARLO_FIELD(remark))
PARLO_RECORD_TABLE(types::BizType, PARLO_FIELD(bizGroupCode), PARLO_FIELD(typeName), PARLO_FIELD(typeCode),
                   PARLO_FIELD(aggregateFlag), PARLO_FIELD(aggregateNum), PARLO_FIELD(pcRemindType),
                   PARLO_FIELD(mobileRemindType), PARLO_FIELD(pcContentShowFormat),
                   PARLO_FIELD(titleShowFortmat), PARLO_FIELD(maxShowSize), PARLO_FIELD(typeImgUrl),
                   PARLO_FIELD(prefixUrl), PARLO_FIELD(expiredDays), PARLO_FIELD(version),
                   PARLO_FIELD(remark), PARLO_FIELD(id), PARLO_FIELD(roleType))
PARLO_RECORD_TABLE(types::ConfigInfo, PARLO_FIELD(sid), PARLO_FIELD(urlType), PARLO_FIELD(url),
                   PARLO_FIELD(remark))
PARLO_RECORD_TABLE(types::DeptMemberInfo, PARLO_FIELD(enterId), PARLO_FIELD(deptId), PARLO_FIELD(userNumber),
                   PARLO_FIELD(sortNo), PARLO_FIELD(identity), PARLO_FIELD(position), PARLO_FIELD(extend))
PARLO_RECORD_TABLE(types::DeviceInfo, PARLO_FIELD(deviceId), PARLO_FIELD(deviceName), PARLO_FIELD(deviceType),
                   PARLO_FIELD(deviceAlias), PARLO_FIELD(deviceVendor), PARLO_FIELD(deviceModel),
                   PARLO_FIELD(ipaddress), PARLO_FIELD(version))
PARLO_RECORD_TABLE(types::EnterConfigInfo, PARLO_FIELD(enterId), PARLO_FIELD(urlType), PARLO_FIELD(url))
PARLO_RECORD_TABLE(types::EnterInfo, PARLO_FIELD(enterId), PARLO_FIELD(sid), PARLO_FIELD(enterName),
                   PARLO_FIELD(shortName), PARLO_FIELD(userNumber), PARLO_FIELD(telephone), PARLO_FIELD(fax),
                   PARLO_FIELD(address), PARLO_FIELD(postcode), PARLO_FIELD(website), PARLO_FIELD(industryId),
                   PARLO_FIELD(synopsis), PARLO_FIELD(openInvitation), PARLO_FIELD(openInformation),
                   PARLO_FIELD(state), PARLO_FIELD(joinTime), PARLO_FIELD(extend))
PARLO_RECORD_TABLE(types::EnterMutualInfo, PARLO_FIELD(enterId), PARLO_FIELD(enterName))
PARLO_RECORD_TABLE(types::EnterPublicInfo, PARLO_FIELD(enterId), PARLO_FIELD(enterName), PARLO_FIELD(website),
                   PARLO_FIELD(synopsis), PARLO_FIELD(extend))
PARLO_RECORD_TABLE(types::EnterUserInfo, PARLO_FIELD(enterId), PARLO_FIELD(userNumber), PARLO_FIELD(realName),
                   PARLO_FIELD(identity), PARLO_FIELD(staffid), PARLO_FIELD(officePhone),
                   PARLO_FIELD(officePhoneExt), PARLO_FIELD(fax), PARLO_FIELD(email), PARLO_FIELD(mobile),
                   PARLO_FIELD(state), PARLO_FIELD(extend))
PARLO_RECORD_TABLE(types::EventTemplate, PARLO_FIELD(bizTypeCode), PARLO_FIELD(eventName),
                   PARLO_FIELD(eventCode), PARLO_FIELD(contentFormat), PARLO_FIELD(actionType),
                   PARLO_FIELD(reminder), PARLO_FIELD(count), PARLO_FIELD(actionUrl),
                   PARLO_FIELD(notifyScopeDesc), PARLO_FIELD(feedbackFlag), PARLO_FIELD(version),
                   PARLO_FIELD(remark))
PARLO_RECORD_TABLE(types::FriendGroup, PARLO_FIELD(groupId), PARLO_FIELD(groupName), PARLO_FIELD(userNumber),
                   PARLO_FIELD(sortNo), PARLO_FIELD(type), PARLO_FIELD(extend))
PARLO_RECORD_TABLE(types::FriendInfo, PARLO_FIELD(friendNumber), PARLO_FIELD(mobile), PARLO_FIELD(nickName),
                   PARLO_FIELD(personalSignature), PARLO_FIELD(sex), PARLO_FIELD(avatar),
                   PARLO_FIELD(fgroupId), PARLO_FIELD(friendAlias), PARLO_FIELD(state),
                   PARLO_FIELD(homeTelephone), PARLO_FIELD(email), PARLO_FIELD(birthday), PARLO_FIELD(extend))
PARLO_RECORD_TABLE(types::GroupInfo, PARLO_FIELD(groupNumber), PARLO_FIELD(name), PARLO_FIELD(userNumber),
                   PARLO_FIELD(nickName), PARLO_FIELD(userAvatar), PARLO_FIELD(avatar), PARLO_FIELD(synopsis),
                   PARLO_FIELD(bulletin), PARLO_FIELD(numbers), PARLO_FIELD(identityVerification),
                   PARLO_FIELD(openInvitation), PARLO_FIELD(showRecord), PARLO_FIELD(attribute),
                   PARLO_FIELD(groupType), PARLO_FIELD(groupSize), PARLO_FIELD(groupState),
                   PARLO_FIELD(enterId), PARLO_FIELD(deptId), PARLO_FIELD(memberInvitationFlag),
                   PARLO_FIELD(allForbitTalk), PARLO_FIELD(reminder), PARLO_FIELD(reminderStrategy),
                   PARLO_FIELD(extend))
PARLO_RECORD_TABLE(types::GroupMember, PARLO_FIELD(userMember), PARLO_FIELD(nickName),
                   PARLO_FIELD(memberAlias), PARLO_FIELD(avatar), PARLO_FIELD(memberIdentity),
                   PARLO_FIELD(forbidTalk), PARLO_FIELD(expired), PARLO_FIELD(extend))
PARLO_RECORD_TABLE(
    types::GroupNoticeActionSet, PARLO_FIELD(groupNumber), PARLO_FIELD(actionType),
    ::parlo::common::schema::Field<&Sdk::notifyState, &Rpc::notify_state, &Rpc::__set_notify_state>)
PARLO_RECORD_TABLE(types::GroupPublicInfo, PARLO_FIELD(groupNumber), PARLO_FIELD(name),
                   PARLO_FIELD(userNumber), PARLO_FIELD(nickName), PARLO_FIELD(userAvatar),
                   PARLO_FIELD(avatar), PARLO_FIELD(synopsis), PARLO_FIELD(bulletin), PARLO_FIELD(numbers),
                   PARLO_FIELD(identityVerification), PARLO_FIELD(groupType), PARLO_FIELD(groupSize),
                   PARLO_FIELD(enterId), PARLO_FIELD(deptId), PARLO_FIELD(extend))
PARLO_RECORD_TABLE(types::GroupTalkStatus, PARLO_FIELD(userNumber), PARLO_FIELD(groupNumber),
                   PARLO_FIELD(forbidTalk), PARLO_FIELD(type), PARLO_FIELD(expired))
PARLO_RECORD_TABLE(types::IndustryDept, PARLO_FIELD(deptId), PARLO_FIELD(deptName), PARLO_FIELD(parentId),
                   PARLO_FIELD(sortNo))
PARLO_RECORD_TABLE(types::IndustryDuty, PARLO_FIELD(dutyId), PARLO_FIELD(name), PARLO_FIELD(powerWeigth))
PARLO_RECORD_TABLE(types::IndustryInfo, PARLO_FIELD(id), PARLO_FIELD(name), PARLO_FIELD(code),
                   PARLO_FIELD(parentId))
PARLO_RECORD_TABLE(types::MyApp, PARLO_FIELD(appId), PARLO_FIELD(appName), PARLO_FIELD(appLogoUrl),
                   PARLO_FIELD(appAccessUrl), PARLO_FIELD(appSort), PARLO_FIELD(createTime))
PARLO_RECORD_TABLE(types::MyGroupApp, PARLO_FIELD(sectionalizationId), PARLO_FIELD(sectionalizationSort),
                   PARLO_FIELD(myApps), PARLO_FIELD(createTime))
PARLO_RECORD_TABLE(types::UserBindingInfo, PARLO_FIELD(userNumber), PARLO_FIELD(mobile), PARLO_FIELD(email))
PARLO_RECORD_TABLE(types::UserEditInfo, PARLO_FIELD(userNumber), PARLO_FIELD(nickName),
                   PARLO_FIELD(personalSignature), PARLO_FIELD(sex), PARLO_FIELD(homeTelephone),
                   PARLO_FIELD(birthday), PARLO_FIELD(personalIntro))
PARLO_RECORD_TABLE(types::UserInfo, PARLO_FIELD(userNumber), PARLO_FIELD(nickName),
                   PARLO_FIELD(personalSignature), PARLO_FIELD(realName), PARLO_FIELD(sex),
                   PARLO_FIELD(avatar), PARLO_FIELD(mobile), PARLO_FIELD(homeTelephone), PARLO_FIELD(email),
                   PARLO_FIELD(birthday), PARLO_FIELD(personalIntro), PARLO_FIELD(authorizeFlag),
                   PARLO_FIELD(openInvitation), PARLO_FIELD(openInformation), PARLO_FIELD(refuseStranger),
                   PARLO_FIELD(extend))
PARLO_RECORD_TABLE(types::UserPrivacy, PARLO_FIELD(userNumber), PARLO_FIELD(privacyItem),
                   PARLO_FIELD(privacyValue))
PARLO_RECORD_TABLE(types::UserPublicInfo, PARLO_FIELD(userNumber), PARLO_FIELD(nickName),
                   PARLO_FIELD(personalSignature), PARLO_FIELD(sex), PARLO_FIELD(avatar), PARLO_FIELD(extend))
PARLO_RECORD_TABLE(types::VersionInfo, PARLO_FIELD(sid), PARLO_FIELD(deviceType), PARLO_FIELD(latestVersion),
                   PARLO_FIELD(minimumVersion), PARLO_FIELD(updateMode), PARLO_FIELD(updateContent))

#undef PARLO_RECORD_TABLE

}  // namespace parlo::common::schema
