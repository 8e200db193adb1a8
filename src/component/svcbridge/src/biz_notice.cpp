#include "svcbridge/biz_notice.h"

#include <limits>

#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/notice_center_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/biz_json.h"
#include "svcbridge/biz_notice_worker.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/client_version.h"
#include "svcbridge/parlo_config_impl.h"
#include "svcbridge/parlo_im_impl.h"
#include "svcbridge/post_objects.h"
#include "winport/outside_json.h"

namespace qel::pub {
namespace {

using parlo::types::MessageBiz;
using parlo::types::MessageItem;

constexpr std::int64_t kNoticeTimeScale = 1000000;

qel::glb::inotice_center_mgr* noticeCenter() {
    qel::kx::statebank_wrapper* statebank = bridgeState().globalData;
    return statebank ? statebank->notice_center.get() : nullptr;
}

// A business message's JSON text as UTF-8, or null when the content is of another kind.
const MessageBiz* bizContent(const MessageItem& item) {
    return dynamic_cast<const MessageBiz*>(item.content.get());
}

bool parse(rapidjson::Document& document, const std::wstring& body) {
    const std::string text = kx::utility::wide_to_utf8(body);
    // Without recursion: a content nested as deep as a packet allows would end the stack.
    winport::json::parse(document, text.c_str(), text.size());
    return !document.HasParseError();
}

const rapidjson::Value* objectMember(const rapidjson::Value& value, const char* name) {
    if (!value.IsObject()) return nullptr;
    const auto found = value.FindMember(name);
    return found != value.MemberEnd() && found->value.IsObject() ? &found->value : nullptr;
}

void assign(kx::istr* field, const std::wstring& text) {
    field->assign(text.c_str());
}

void assignString(kx::istr* field, const rapidjson::Value& document, const char* name) {
    assign(field, JsonGetString(document, name));
}

// An array member written back as compact JSON text; the field stays as it is otherwise.
const rapidjson::Value* assignArray(kx::istr* field, const rapidjson::Value& document, const char* name) {
    if (!document.IsObject()) return nullptr;
    const auto found = document.FindMember(name);
    if (found == document.MemberEnd() || !found->value.IsArray()) return nullptr;
    assign(field, JsonToText(found->value));
    return &found->value;
}

bool isReadKind(int32_t kind) {
    return kind != kPushedOnline && kind != kPushedOffline;
}

void fillBizNotice(qel::data::IBizNoticeInfo& record, const std::wstring& msgId, int32_t kind,
                   const rapidjson::Value& document) {
    assign(record.msgId, msgId);
    record.msgType = 1;
    record.noticeType = 1;
    record.recvMode = kind;
    record.isRead = isReadKind(kind) ? 1 : 0;
    record.enterId = JsonGetIntOrZero(document, "enterId");
    record.attachNum = JsonGetIntOrZero(document, "attachNum");
    record.feedbackFlag = JsonGetIntOrZero(document, "feedbackFlag");
    record.sendTime = NoticeTime(JsonGetInt64(document, "sendTime"));
    assignString(record.bizTypeCode, document, "bizTypeCode");
    assignString(record.templateCode, document, "templateCode");
    assignString(record.businessId, document, "businessId");
    assignString(record.subject, document, "subject");
    assignString(record.summary, document, "summary");
    assignString(record.content, document, "content");
    assignString(record.enterName, document, "enterName");
    assignString(record.imageUrl, document, "imageUrl");
    assignString(record.linkUrl, document, "linkUrl");
    assignString(record.pointLink, document, "pointLink");
    assignArray(record.form, document, "form");
    assignArray(record.multiContent, document, "multiContent");
    assignArray(record.rich, document, "rich");
    if (const rapidjson::Value* links = assignArray(record.detailLink, document, "detailLink");
        links && !links->Empty() && (*links)[0].IsObject()) {
        const auto pcLink = (*links)[0].FindMember("pcLinkUrl");
        if (pcLink != (*links)[0].MemberEnd() && pcLink->value.IsString())
            assignString(record.linkUrl, (*links)[0], "pcLinkUrl");
    }
    assignString(record.version, document, "version");
}

// Fills the record when the notice centre knows the event code; false (only `status` written)
// otherwise.
bool fillEventNotice(qel::glb::inotice_center_mgr& centre, qel::data::IEventNoticeInfo& record,
                     const MessageItem& item, int32_t kind, const rapidjson::Value& document) {
    const std::wstring eventCode = JsonGetString(document, "eventCode");
    record.status = centre.EventCodeToStatus(eventCode.c_str());
    if (record.status == 0) return false;
    record.loadedFlag = false;
    record.recvMode = kind;
    assign(record.msgId, item.msgId);
    record.msgType = 1;
    record.noticeType = 0;
    record.sendTime = NoticeTime(JsonGetInt64(document, "sendTime"));
    assignString(record.bizTypeCode, document, "bizTypeCode");
    assign(record.eventCode, eventCode);
    assignString(record.businessId, document, "businessId");
    assignString(record.summary, document, "summary");
    assignString(record.content, document, "content");
    assignString(record.version, document, "version");
    assignString(record.messageSource, document, "messageSource");
    record.msgStamp = static_cast<int64_t>(item.msgTime);
    if (isReadKind(kind)) record.isRead = 1;
    if (const rapidjson::Value* data = objectMember(document, "data")) {
        const auto unsignedMember = [data](const char* name, int32_t& field) {
            const auto found = data->FindMember(name);
            if (found == data->MemberEnd() || !found->value.IsUint()) return false;
            field = static_cast<int32_t>(found->value.GetUint());
            return true;
        };
        unsignedMember("userNumber", record.userNumber);
        if (!unsignedMember("groupNumber", record.groupNumber)) unsignedMember("enterId", record.groupNumber);
        const auto deptId = data->FindMember("deptId");
        if (deptId != data->MemberEnd() && deptId->value.IsString())
            assignString(record.depId, *data, "deptId");
        assign(record.data, JsonToText(*data));
    }
    return true;
}

void liveBizNotice(qel::glb::inotice_center_mgr& centre, const ChatMessageImpl& message,
                   const rapidjson::Value& document) {
    qel::data::IBizNoticeInfo* record = nullptr;
    if (!centre.CreateBizNotice(&record) || !record) return;
    fillBizNotice(*record, message.message->msgId, message.source, document);
    const std::wstring typeCode = record->bizTypeCode->c_str();
    centre.InsertBizNotice(record);  // the centre keeps the record's reference
    if (message.source == kSessionListEntry) centre.SetUnreadMsgCount(typeCode.c_str(), message.unreadCount);
}

void liveEventNotice(qel::glb::inotice_center_mgr& centre, const ChatMessageImpl& message,
                     rapidjson::Document& document) {
    const std::wstring eventCode = JsonGetString(document, "eventCode");
    if (eventCode == L"version-upgrade" || eventCode == L"change_biz_type_group") {
        rapidjson::Value data;
        if (!JsonGetObject(document, "data", data)) {
            if (eventCode == L"version-upgrade")
                QEL_LOG_INFO(L"dll_object::OnClientVersionUpdate valueData unvalid!");
            else
                QEL_LOG_INFO(L"dll_object::doBizNotice strEventCode=%ls, not found data!", eventCode.c_str());
            return;
        }
        if (eventCode == L"version-upgrade")
            OnClientVersionUpdate(data);
        else
            OnChangeBizTypeGroup(data);
        return;
    }
    qel::data::IEventNoticeInfo* record = nullptr;
    if (!centre.CreateEventNotice(&record) || !record) return;
    if (!fillEventNotice(centre, *record, *message.message, message.source, document))
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"dll_object::doBizNotice eventCode = %ls!", eventCode.c_str());
    if (record->status == 0) {
        QEL_LOG_INFO(L"dll_object::doBizNotice eventNotice is null!");
        record->release();
        return;
    }
    const std::wstring typeCode = record->bizTypeCode->c_str();
    centre.InsertEventNotice(record);
    if (message.source == kSessionListEntry) centre.SetUnreadMsgCount(typeCode.c_str(), message.unreadCount);
}

// The "status" of a stored message's extend data (UTF-8 JSON, a leading byte-order mark allowed).
void readExtendStatus(qel::data::IEventNoticeInfo& record, const std::string& extendData) {
    if (extendData.empty()) return;
    const std::wstring text = kx::utility::utf8_to_wide(extendData);  // drops the mark
    rapidjson::Document document;
    if (parse(document, text)) record.status = JsonGetIntOrZero(document, "status");
}

}  // namespace

std::int64_t NoticeTime(std::int64_t seconds) {
    std::int64_t scaled = 0;
    if (!__builtin_mul_overflow(seconds, kNoticeTimeScale, &scaled)) return scaled;
    return seconds < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

void doBizNotice(std::shared_ptr<ChatMessageImpl> pMsg) {
    bizNoticeWorker().Post([pMsg = std::move(pMsg)] { RunBizNotice(pMsg); });
}

void doBizNotices(std::shared_ptr<BizMessageList> messages, std::uint32_t reqid, bool isEvent) {
    bizNoticeWorker().Post([messages = std::move(messages), reqid, isEvent] {
        if (!messages) return;
        RunBizNotices(*messages, reqid, isEvent,
                      [](const std::wstring& msgId) { return imFacade().GetExtendDataById(msgId); });
    });
}

void RunBizNotice(const std::shared_ptr<ChatMessageImpl>& pMsg) {
    if (!pMsg || !pMsg->message) {
        QEL_LOG_INFO(L"dll_object::doBizNotice(std::shared_ptr<ChatMessageImpl> pMsg) pMsg is null!");
        return;
    }
    const MessageItem& item = *pMsg->message;
    const MessageBiz* biz = bizContent(item);
    if (!biz) {
        QEL_LOG_ERROR(
            L"dll_object::doBizNotice bizMessage is null! msgId=%ls, sessionId=%d, sessionType=%d, msgType=%d",
            item.msgId.c_str(), item.sessionId, static_cast<int>(item.sessionType),
            static_cast<int>(item.messageType));
        return;
    }
    QEL_LOG_INFO(
        L"dll_object::doBizNotice(std::shared_ptr<ChatMessageImpl> pMsg) msgId=%ls, sessionId=%d, "
        L"sessionType=%d, content length=%zu",
        item.msgId.c_str(), item.sessionId, static_cast<int>(item.sessionType), biz->body.size());
    rapidjson::Document document;
    if (!parse(document, biz->body)) {
        QEL_LOG_INFO(L"dll_object::doBizNotice parse failed, content length=%zu!", biz->body.size());
        return;
    }
    if (JsonGetInt(document, "msgType", 1) != 1) return;
    qel::glb::inotice_center_mgr* centre = noticeCenter();
    if (!centre) return;
    switch (JsonGetInt(document, "noticeType", 1)) {
        case 1:
            liveBizNotice(*centre, *pMsg, document);
            break;
        case 0:
            liveEventNotice(*centre, *pMsg, document);
            break;
        default:
            break;
    }
}

void RunBizNotices(const BizMessageList& messages, std::uint32_t reqid, bool isEvent,
                   const ExtendDataReader& readExtendData) {
    qel::glb::inotice_center_mgr* centre = noticeCenter();
    if (!centre) return;
    auto* page = new kx::ivec_dll_impl;
    bool eventPage = isEvent;
    for (const auto& item : messages) {
        if (!item) continue;
        const MessageBiz* biz = bizContent(*item);
        if (!biz) {
            QEL_LOG_ERROR(L"dll_object::doBizNotices msgType=%d, bizMessage is null!",
                          static_cast<int>(item->messageType));
            continue;
        }
        QEL_LOG_INFO(L"dll_object::doBizNotices msgId=%ls, sessionId=%d, sessionType=%d content length = %zu",
                     item->msgId.c_str(), item->sessionId, static_cast<int>(item->sessionType),
                     biz->body.size());
        rapidjson::Document document;
        if (!parse(document, biz->body)) {
            QEL_LOG_INFO(L"dll_object::doBizNotices parse failed, content length=%zu!", biz->body.size());
            continue;
        }
        if (JsonGetInt(document, "msgType", 1) == 0) continue;
        if (JsonGetInt(document, "noticeType", 1) != 0) {
            qel::data::IBizNoticeInfo* record = nullptr;
            if (!centre->CreateBizNotice(&record) || !record) continue;
            fillBizNotice(*record, item->msgId, kHistoryRecord, document);
            record->loadedFlag = false;
            page->push_back(record);
            eventPage = false;
        } else {
            qel::data::IEventNoticeInfo* record = nullptr;
            if (!centre->CreateEventNotice(&record) || !record) continue;
            fillEventNotice(*centre, *record, *item, kHistoryRecord, document);
            if (readExtendData) readExtendStatus(*record, readExtendData(item->msgId));
            record->notifyFlag = false;
            page->push_back(record);
            eventPage = true;
        }
    }
    if (eventPage)
        centre->InsertEventNotices(page, reqid);
    else
        centre->InsertBizNotices(page, reqid);
    page->release();
}

void OnChangeBizTypeGroup(const rapidjson::Value& data) {
    const auto isString = [&data](const char* name) {
        const auto found = data.IsObject() ? data.FindMember(name) : data.MemberEnd();
        return data.IsObject() && found != data.MemberEnd() && found->value.IsString();
    };
    if (!isString("bizTypeCode") || !isString("bizGroupCode")) {
        QEL_LOG_INFO(L"dll_object::OnChangeBizTypeGroup valueData unvalid!");
        return;
    }
    const std::wstring typeCode = JsonGetString(data, "bizTypeCode");
    const std::wstring groupCode = JsonGetString(data, "bizGroupCode");
    if (qel::glb::inotice_center_mgr* centre = noticeCenter())
        centre->UpdateGroupCodeOfType(typeCode.c_str(), groupCode.c_str());
    auto* typeText = new kx::str_impl(typeCode);
    auto* groupText = new kx::str_impl(groupCode);
    postWithObjects(kx::events::EVT_CHANGE_BIZ_TYPE_GROUP, reinterpret_cast<intptr_t>(typeText),
                    reinterpret_cast<intptr_t>(groupText), typeText, groupText);
}

void OnClientVersionUpdate(const rapidjson::Value& data) {
    const auto has = [&data](const char* name, bool (rapidjson::Value::*kind)() const) {
        if (!data.IsObject()) return false;
        const auto found = data.FindMember(name);
        return found != data.MemberEnd() && (found->value.*kind)();
    };
    if (!has("sid", &rapidjson::Value::IsString) || !has("deviceType", &rapidjson::Value::IsInt) ||
        !has("latestVersion", &rapidjson::Value::IsString) ||
        !has("minimumVersion", &rapidjson::Value::IsString)) {
        QEL_LOG_INFO(L"dll_object::OnClientVersionUpdate valueData unvalid!");
        return;
    }
    const std::wstring sid = JsonGetString(data, "sid");
    const std::wstring latest = JsonGetString(data, "latestVersion");
    const std::wstring minimum = JsonGetString(data, "minimumVersion");
    const int deviceType = JsonGetIntOrZero(data, "deviceType");
    QEL_LOG_INFO(L"dll_object::OnClientVersionUpdate sSid=%ls, sNewVer=%ls, sMinVer=%ls, nDevType=%d",
                 sid.c_str(), latest.c_str(), minimum.c_str(), deviceType);
    const ClientVersion local = ReadClientVersion(bridgeState().host);
    if (local.sid.empty()) {
        QEL_LOG_INFO(L"dll_object::OnClientVersionUpdate sCurSid empty!");
        return;
    }
    if (sid != local.sid && sid != L"DEFAULT") {
        QEL_LOG_INFO(L"dll_object::OnClientVersionUpdate sSid=%ls, sCurSid=%ls!", sid.c_str(),
                     local.sid.c_str());
        return;
    }
    if (deviceType != 1) {
        QEL_LOG_INFO(L"dll_object::OnClientVersionUpdate no pc client version! nDevType=%d!", deviceType);
        return;
    }
    QEL_LOG_INFO(
        L"dll_object::OnClientVersionUpdate() msgSid=%ls, mySid=%ls, myVer=%ls, newVer=%ls, minVer=%ls",
        sid.c_str(), local.sid.c_str(), local.version.c_str(), latest.c_str(), minimum.c_str());
    configFacade().GetLatestVersion();
    // The kept minimum is what makes the next login refuse an outdated client.
    if (kx::statebank_wrapper* globalData = bridgeState().globalData;
        globalData && globalData->common_data_mgr) {
        globalData->common_data_mgr->set_min_version(minimum.c_str());
        globalData->common_data_mgr->set_latest_version(latest.c_str());
    }
    notify_event(0, kx::events::EVT_NEW_VERSION_AVAILABLE, 0, 0, nullptr);
}

}  // namespace qel::pub
