#include "recstore/notice_refusals.h"

#include <iterator>

#include "interface/log_interface.h"

namespace qel::data::notice_refusals {
namespace {

constexpr const wchar_t* kSource = L"src/component/recstore/notice_template_impl";
constexpr int32_t kBug = QEL_BUG | QEL_LM_BUG;
constexpr int32_t kError = QEL_BUG | QEL_LM_ERROR;

struct refusal_line {
    refusal which;
    const wchar_t* text;
    int32_t level;
};

constexpr refusal_line kLines[] = {
    {refusal::GetBizTypeCount, L"NoticeOp::GetBizTypeCount(LPCTSTR typeCode) typeCode is null or empty!",
     kBug},
    {refusal::GetEventTypeCount, L"NoticeOp::GetEventTypeCount(LPCTSTR typeCode) typeCode is null or empty!",
     kBug},
    {refusal::InsertLatestInfo,
     L"NoticeOp::InsertLatestInfo(ITypeLatestInfo* pLatestInfo) pLatestInfo is null!", kBug},
    {refusal::InsertReadLatestInfos, L"NoticeOp::InsertReadLatestInfos(qel::kx::ivec_dll* lst) lst is null!",
     kBug},
    {refusal::ReadLatestInfo,
     L"NoticeOp::ReadLatestInfo(LPCTSTR typeCode, ITypeLatestInfo** out) typeCode is null!", kBug},
    {refusal::SetLatestRead, L"NoticeOp::SetLatestRead typeCode is null!", kError},
    {refusal::SetLatestUnreadCount, L"NoticeOp::SetLatestUnreadCount typeCode is null!", kError},
    {refusal::DeleteLatestInfo, L"NoticeOp::DeleteLatestInfo typeCode is null!", kError},
    {refusal::InsertGroup, L"NoticeOp::InsertGroup(IBizGroupInfo* pInfo) pInfo is null!", kBug},
    {refusal::InsertGroups, L"NoticeOp::InsertGroups(qel::kx::ivec_dll* lst) lst is null!", kBug},
    {refusal::ReadGroup, L"NoticeOp::ReadGroup(LPCTSTR groupCode, IBizGroupInfo** out) groupCode is null!",
     kBug},
    {refusal::InsertType, L"NoticeOp::InsertType(IBizTypeInfo* pInfo) pInfo is null!", kBug},
    {refusal::InsertTypes, L"NoticeOp::InsertTypes(qel::kx::ivec_dll* lst) lst is null!", kBug},
    {refusal::UpdateGroupCodeOfType, L"NoticeOp::UpdateGroupCodeOfType typeCode or groupCode is null!", kBug},
    {refusal::ReadType, L"NoticeOp::ReadType(LPCTSTR bizTypeCode, IBizTypeInfo** out) bizTypeCode is null!",
     kBug},
    {refusal::InsertEventTemplate, L"NoticeOp::InsertEventTemplate(IEventTemplateInfo* pInfo) pInfo is null!",
     kBug},
    {refusal::InsertEventTemplates, L"NoticeOp::InsertEventTemplates(qel::kx::ivec_dll* lst) lst is null!",
     kBug},
    {refusal::ReadEventTemplate,
     L"NoticeOp::ReadEventTemplate(LPCTSTR eventCode, IEventTemplateInfo** out) eventCode is null!", kBug},
    {refusal::InsertBizTemplate, L"NoticeOp::InsertBizTemplate(IBizTemplateInfo* pInfo) pInfo is null!",
     kBug},
    {refusal::InsertBizTemplates, L"NoticeOp::InsertBizTemplates(qel::kx::ivec_dll* lst) lst is null!", kBug},
    {refusal::ReadBizTemplate,
     L"NoticeOp::ReadBizTemplate(IBizTemplateInfo** out)  tempCode is null or empty!", kBug},
    {refusal::InsertEventNotice, L"NoticeOp::InsertEventNotice(IEventNoticeInfo* pInfo) pInfo is null!",
     kBug},
    {refusal::InsertEventNotices, L"NoticeOp::InsertEventNotices(qel::kx::ivec_dll* lst) lst is null!", kBug},
    {refusal::UpdateEventNotice, L"NoticeOp::UpdateEventNotice(IEventNoticeInfo* pInfo) pInfo is null!",
     kBug},
    {refusal::UpdateEventStatus, L"NoticeOp::UpdateEventStatus msgId is null!", kBug},
    {refusal::ReadEventNotice,
     L"NoticeOp::ReadEventNotice(LPCTSTR msgId, IEventNoticeInfo** out) msgId is null!", kBug},
    {refusal::ReadEventNotices,
     L"NoticeOp::ReadEventNotices(LPCTSTR bizTypeCode, qel::kx::ivec_dll** out) bizTypeCode is null!", kBug},
    {refusal::SetEventNoticeRead, L"NoticeOp::SetEventNoticeRead typeCode is null or empty!", kBug},
    {refusal::DeleteEventNotice, L"NoticeOp::DeleteEventNotices msgId is null or empty!", kBug},
    {refusal::DeleteEventNoticesBySelection,
     L"NoticeOp::DeleteEventNotices(qel::data::IMiniEventNoticeInfo* pMiniInfo) pMiniInfo is null!", kBug},
    {refusal::DeleteEventNoticesByType, L"NoticeOp::DeleteEventNotices bizTypeCode is null or empty!", kBug},
    {refusal::DeleteEventNoticesByIds, L"NoticeOp::DeleteEventNotices pVecMsgId is null!", kBug},
    {refusal::InsertBizNotice, L"NoticeOp::InsertBizNotice(IBizNoticeInfo* pInfo) pInfo is null!", kBug},
    {refusal::InsertBizNotices, L"NoticeOp::InsertBizNotices(qel::kx::ivec_dll* lst) lst is null!", kBug},
    {refusal::ReadBizNotice,
     L"NoticeOp::ReadBizNotice(LPCTSTR bizTypeCode, LPCTSTR bussId, IBizNoticeInfo** out)  msgId is null!",
     kBug},
    {refusal::ReadBizNotices,
     L"NoticeOp::ReadBizNotices(LPCTSTR bizTypeCode, qel::kx::ivec_dll** out) bizTypeCode is null!", kBug},
    {refusal::SetBizNoticeRead, L"NoticeOp::SetBizNoticeRead typeCode is null or empty!", kBug},
    {refusal::DeleteBizNotice, L"NoticeOp::DeleteBizNotice msgId is null or empty!", kBug},
    {refusal::DeleteBizNotices, L"NoticeOp::DeleteBizNotices bizTypeCode is null or empty!", kBug},
};

static_assert(std::size(kLines) == static_cast<std::size_t>(refusal::DeleteBizNotices) + 1);

}  // namespace

bool refuse(refusal which) {
    const refusal_line& line = kLines[static_cast<std::size_t>(which)];
    log_interface::instance()->write(line.level, kSource, __LINE__, L"%ls", line.text);
    return false;
}

void log_deletion(const wchar_t* format, const wchar_t* value) {
    log_interface::instance()->write(QEL_BUG | QEL_LM_INFO, kSource, __LINE__, format, value);
}

}  // namespace qel::data::notice_refusals
