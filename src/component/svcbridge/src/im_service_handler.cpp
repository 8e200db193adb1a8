#include "svcbridge/im_service_handler.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/notice_center_interface.h"
#include "interface/pub/message_record_results.h"
#include "interface/statebank_wrapper.h"
#include "parlo/utils.h"
#include "svcbridge/biz_notice.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/parlo_im_impl.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"
#include "svcbridge/sync_msg_handler.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using parlo::service::result::BaseResult;

constexpr std::int32_t kSuccess = 200;
// Shown when a roaming failure comes without the service's own text.
constexpr const wchar_t* kServerFailureText = L"服务器处理异常";

// wparam the request id; the object as lparam and obj2, its one reference going with the event.
void postObject(std::int32_t event, std::uint32_t reqid, kx::interface_base* payload) {
    postWithObjects(event, reqid, reinterpret_cast<intptr_t>(payload), nullptr, payload);
}

void postText(std::int32_t event, std::uint32_t reqid, const std::wstring& text) {
    postObject(event, reqid, new kx::str_impl(text));
}

void postBare(std::int32_t event, std::uint32_t reqid) {
    notify_event(0, event, reqid, 0, nullptr);
}

GetMsgRecordInfoImpl* recordInfo(std::int32_t code, MessageItemList&& messages, bool hasMore,
                                 std::wstring msg) {
    auto* info = new GetMsgRecordInfoImpl;
    info->code = code;
    info->messages = std::move(messages);
    info->hasMore = hasMore;
    info->msg = std::move(msg);
    return info;
}

RoamingMessagesImpl* roamingMessages(MessageItemList&& messages, bool hasMore) {
    auto* roaming = new RoamingMessagesImpl;
    roaming->messages = std::move(messages);
    roaming->messages.sort([](const auto& left, const auto& right) {
        // An empty entry sorts first rather than being dereferenced.
        return (left ? left->msgTime : 0) < (right ? right->msgTime : 0);
    });
    roaming->hasMore = hasMore;
    return roaming;
}

void postRoamingFailure(std::int32_t event, std::uint32_t reqid, const BaseResult& result) {
    postText(event, reqid, result.resultmsg.empty() ? kServerFailureText : result.resultmsg);
}

// Whether the business-notice centre asked for this page, and what it holds when none of its
// messages can be read.
bool noticeCentreRequest(std::uint32_t reqid, bool* isEvent) {
    kx::statebank_wrapper* globalData = bridgeState().globalData;
    glb::inotice_center_mgr* centre = globalData ? globalData->notice_center.get() : nullptr;
    return centre && centre->GetBizMsgTypeValue(reqid, isEvent);
}

constexpr std::int64_t kSyncWindow = 604800000000;  // 7 days in microseconds
constexpr std::uint8_t kSyncPageSize = 100;

// The oldest message time a business session's sync still delivers: the later of the session's
// initial time and 7 days ago.
std::int64_t syncCutOff(std::uint32_t sessionId, std::uint32_t sessionType) {
    std::int64_t cutOff = parlo::utils::GetNowTimeMicroseconds() - kSyncWindow;
    kx::statebank_wrapper* globalData = bridgeState().globalData;
    if (globalData && globalData->sync_msg_mgr)
        cutOff = std::max(cutOff, globalData->sync_msg_mgr->GetInitTime(
                                      sessionId, static_cast<GlbSessionType>(sessionType)));
    return cutOff;
}

// One page of a business session's history: each message from the cut-off on joins the
// session's cache; an older message or an empty page ends the sync, a page taken whole asks for
// the one before it.
void takeSyncPage(std::uint32_t sessionId, std::uint32_t sessionType, const MessageItemList& messages) {
    const std::int64_t cutOff = syncCutOff(sessionId, sessionType);
    const auto type = static_cast<std::int32_t>(sessionType);
    std::optional<std::uint64_t> oldest;
    for (const auto& message : messages) {
        if (!message) continue;
        QEL_LOG_DEBUG(L"IMServiceHandler::OnGetMessageRecord sessionId = %d, sessionType = %d, msgid=%ls",
                      static_cast<std::int32_t>(sessionId), type, message->msgId.c_str());
        if (static_cast<std::int64_t>(message->msgTime) < cutOff)
            return syncMsgHandler().Finish(sessionId, type, true);
        oldest = oldest ? std::min(*oldest, message->msgTime) : message->msgTime;
        auto object = std::make_shared<ChatMessageImpl>();
        object->source = kHistoryRecord;
        object->message = std::make_shared<parlo::types::MessageItem>(*message);
        object->time = static_cast<std::int64_t>(*oldest);
        syncMsgHandler().Handle(std::move(object), kSyncHistoryPage);
    }
    if (!oldest) return syncMsgHandler().Finish(sessionId, type, true);
    imFacade().GetMessageRecord(sessionId, sessionType, *oldest, kSyncPageSize, true, false, true, false);
}

#define SITE(handler) QEL_CALLBACK_SITE(L"IMServiceHandler::" handler)

}  // namespace

void IMServiceHandler::OnGetMessageRecord(std::uint32_t reqid, std::shared_ptr<MessageRecordResult> result) {
    RunResultCallback(
        SITE("OnGetMessageRecord"), reqid, std::move(result),
        [reqid](const FiledArguments& args, MessageRecordResult& page) {
            const auto sessionId = args.Get<std::uint32_t>(0);
            const auto sessionType = args.Get<std::uint32_t>(1);
            const bool syncPage = syncMsgHandler().IsCache(sessionId, static_cast<std::int32_t>(sessionType));
            bool isEvent = false;
            const bool forNotices = noticeCentreRequest(reqid, &isEvent);
            if (page.resultcode != kSuccess) {
                QEL_LOG_ERROR(L"IMServiceHandler::OnGetMessageRecord failed, session[%d]",
                              static_cast<std::int32_t>(sessionId));
                // A failed page ends the sync, so that the messages cached meanwhile go
                // out instead of waiting for good.
                if (syncPage)
                    syncMsgHandler().Finish(sessionId, static_cast<std::int32_t>(sessionType), false);
                else if (!forNotices)
                    postObject(
                        ev::EVT_GET_MESSAGE_RECORD_FAILED, reqid,
                        recordInfo(page.resultcode, std::move(page.messages), page.hasMore, page.resultmsg));
                return;
            }
            QEL_LOG_INFO(L"IMServiceHandler::OnGetMessageRecord: session id[%u], size = %d, hasMore=%d!",
                         sessionId, static_cast<std::int32_t>(page.messages.size()),
                         static_cast<std::int32_t>(page.hasMore));
            if (syncPage) return takeSyncPage(sessionId, sessionType, page.messages);
            if (forNotices) {
                doBizNotices(std::make_shared<BizMessageList>(std::move(page.messages)), reqid, isEvent);
                return;
            }
            postObject(ev::EVT_GET_MESSAGE_RECORD_SUCCESS, reqid,
                       recordInfo(page.resultcode, std::move(page.messages), page.hasMore, page.resultmsg));
        });
}

void IMServiceHandler::OnGetMessageImageRecord(std::uint32_t reqid,
                                               std::shared_ptr<ImageRecordResult> result) {
    RunResultCallback(
        SITE("OnGetMessageImageRecord"), reqid, std::move(result),
        [reqid](const FiledArguments& args, ImageRecordResult& page) {
            const auto sessionId = args.Get<std::uint32_t>(0);
            const bool front = args.Get<bool>(4);
            if (page.resultcode != kSuccess) {
                QEL_LOG_ERROR(L"IMServiceHandler::OnGetMessageImageRecord: failed, session id[%u]",
                              sessionId);
                return;
            }
            QEL_LOG_INFO(
                L"IMServiceHandler::OnGetMessageImageRecord: success, session id[%u], count[%d], "
                L"hasMore[%d]",
                sessionId, static_cast<std::int32_t>(page.records.size()),
                static_cast<std::int32_t>(page.hasMore));
            auto* images = new MsgImageRecordInfoImpl;
            images->images = std::move(page.records);
            images->hasMore = page.hasMore;
            images->front = front;
            postObject(ev::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT, reqid, images);
        });
}

void IMServiceHandler::OnSearchMessage(std::uint32_t reqid, std::shared_ptr<MessageRecordResult> result) {
    RunResultCallback(SITE("OnSearchMessage"), reqid, std::move(result),
                      [reqid](const FiledArguments&, MessageRecordResult& found) {
                          if (found.resultcode != kSuccess) {
                              QEL_LOG_ERROR(L"IMServiceHandler::OnSearchMessage failed,code=%d,reqid=%u!",
                                            found.resultcode, reqid);
                              postText(ev::EVT_SEARCH_MESSAGE_FAILED, reqid, found.resultmsg);
                              return;
                          }
                          QEL_LOG_INFO(L"IMServiceHandler::OnSearchMessage size = %d!",
                                       static_cast<std::int32_t>(found.messages.size()));
                          postObject(ev::EVT_SEARCH_MESSAGE_SUCCESS, reqid,
                                     recordInfo(0, std::move(found.messages), found.hasMore, {}));
                      });
}

void IMServiceHandler::OnSearchMessageByTotal(std::uint32_t reqid,
                                              std::shared_ptr<SearchMessageByTotalResult> result) {
    RunUnfiledResultCallback(
        SITE("OnSearchMessageByTotal"), reqid, std::move(result), [reqid](SearchMessageByTotalResult& found) {
            if (found.resultcode != kSuccess) {
                QEL_LOG_ERROR(L"IMServiceHandler::OnSearchMessageByTotal failed,code=%d,reqid=%u!",
                              found.resultcode, reqid);
                postBare(ev::EVT_SEARCH_MESSAGE_BY_TOTAL_FAILED, reqid);
                return;
            }
            QEL_LOG_INFO(L"IMServiceHandler::OnSearchMessageByTotal size = %d!",
                         static_cast<std::int32_t>(found.result.size()));
            auto* totals = new GetMsgTocalInfoImpl;
            totals->totals = std::move(found.result);
            totals->total = static_cast<std::int32_t>(found.total);
            postObject(ev::EVT_SEARCH_MESSAGE_BY_TOTAL_SUCCESS, reqid, totals);
        });
}

void IMServiceHandler::OnGetRoamingMessage(std::uint32_t reqid, std::shared_ptr<MessageRecordResult> result) {
    RunResultCallback(SITE("OnGetRoamingMessage"), reqid, std::move(result),
                      [reqid](const FiledArguments&, MessageRecordResult& page) {
                          QEL_LOG_DEBUG(L"IMServiceHandler::OnGetRoamingMessage resultcode=%d",
                                        page.resultcode);
                          if (page.resultcode != kSuccess)
                              return postRoamingFailure(ev::EVT_GET_ROAMING_MESSAGE_FAILED, reqid, page);
                          postObject(ev::EVT_GET_ROAMING_MESSAGE_SUCCESS, reqid,
                                     roamingMessages(std::move(page.messages), page.hasMore));
                      });
}

void IMServiceHandler::OnGetRoamingContext(std::uint32_t reqid,
                                           std::shared_ptr<RoamingContextResult> result) {
    RunResultCallback(SITE("OnGetRoamingContext"), reqid, std::move(result),
                      [reqid](const FiledArguments&, RoamingContextResult& context) {
                          if (context.resultcode != kSuccess)
                              return postRoamingFailure(ev::EVT_GET_ROAMING_CONTEXT_FAILED, reqid, context);
                          postObject(ev::EVT_GET_ROAMING_CONTEXT_SUCCESS, reqid,
                                     roamingMessages(std::move(context.messages), false));
                      });
}

void IMServiceHandler::OnSearchRoamingMessage(std::uint32_t reqid,
                                              std::shared_ptr<MessageRecordResult> result) {
    RunResultCallback(SITE("OnSearchRoamingMessage"), reqid, std::move(result),
                      [reqid](const FiledArguments&, MessageRecordResult& found) {
                          if (found.resultcode != kSuccess)
                              return postRoamingFailure(ev::EVT_SEARCH_ROAMING_MESSAGE_FAILED, reqid, found);
                          postObject(ev::EVT_SEARCH_ROAMING_MESSAGE_SUCCESS, reqid,
                                     roamingMessages(std::move(found.messages), found.hasMore));
                      });
}

void IMServiceHandler::OnGetFileRecord(std::uint32_t reqid, std::shared_ptr<OfflineFileRecordResult> result) {
    RunResultCallback(
        SITE("OnGetFileRecord"), reqid, std::move(result),
        [reqid](const FiledArguments&, OfflineFileRecordResult& list) {
            if (list.resultcode != kSuccess)
                return postBare(ev::WM_GLB_SVCBRIDGE_GET_OFFILE_FILES_FAILED, reqid);
            QEL_LOG_DEBUG(L"OnGetFileRecordResult files=%u", static_cast<unsigned>(list.records.size()));
            std::int32_t index = 0;
            for (const auto& file : list.records)
                QEL_LOG_DEBUG(
                    L"OnGetFileRecordResult index=%d, msgId=%ls, sessionId=%u, senderId=%u, fileName=%ls",
                    ++index, file.msgId.c_str(), file.sessionId, file.senderId, file.fileName.c_str());
            auto* files = new OfflineFilesImpl;
            files->hasMore = list.hasMore;
            files->files = list.records;
            postObject(ev::EVT_GET_FILE_RECORD_SUCCESS, reqid, files);
        });
}

void IMServiceHandler::OnGetFileRecordByTotal(std::uint32_t reqid,
                                              std::shared_ptr<OfflineFileRecordResult> result) {
    RunResultCallback(SITE("OnGetFileRecordByTotal"), reqid, std::move(result),
                      [](const FiledArguments&, OfflineFileRecordResult&) {});
}

void IMServiceHandler::OnRecallMessage(std::uint32_t reqid, std::shared_ptr<RecallMessageResult> result) {
    RunResultCallback(SITE("OnRecallMessage"), reqid, std::move(result),
                      [reqid](const FiledArguments& args, RecallMessageResult& recall) {
                          auto* revoke = new RevokeMessageImpl;
                          revoke->param = args.Get<std::int64_t>(0);
                          revoke->msgId = recall.msgId;
                          revoke->reqid = reqid;
                          revoke->code = recall.resultcode;
                          revoke->msg = recall.resultmsg;
                          postObject(ev::EVT_RECALL_MESSAGE_RESULT, reqid, revoke);
                      });
}

void IMServiceHandler::OnUpdateExtendDataAsync(std::uint32_t reqid,
                                               std::shared_ptr<UpdateExtendDataResult> result) {
    RunResultCallback(SITE("OnUpdateExtendDataAsync"), reqid, std::move(result),
                      [reqid](const FiledArguments&, UpdateExtendDataResult& update) {
                          if (update.resultcode == kSuccess)
                              return postText(ev::EVT_UPDATE_EXTEND_DATA_SUCCESS, reqid, update.msgId);
                          QEL_LOG_ERROR(L"OnUpdateExtendDataAsync Fail. recode=%d, msg=%ls, msgId=%ls",
                                        update.resultcode, update.resultmsg.c_str(), update.msgId.c_str());
                          postText(ev::EVT_UPDATE_EXTEND_DATA_FAILED, reqid, update.resultmsg);
                      });
}

void IMServiceHandler::OnGetExtendDataByIdAsync(std::uint32_t reqid,
                                                std::shared_ptr<GetExtendDataResult> result) {
    RunResultCallback(SITE("OnGetExtendDataByIdAsync"), reqid, std::move(result),
                      [reqid](const FiledArguments&, GetExtendDataResult& found) {
                          if (found.resultcode != kSuccess) {
                              QEL_LOG_ERROR(L"OnGetExtendDataByIdAsync Fail. recode=%d, msg=%ls, msgId=%ls",
                                            found.resultcode, found.resultmsg.c_str(), found.msgId.c_str());
                              return postText(ev::EVT_GET_EXTEND_DATA_FAILED, reqid, {});
                          }
                          auto* extend = new ExtendDataResultImpl;
                          extend->msgId = found.msgId;
                          extend->extendData = found.extendData;
                          postObject(ev::EVT_GET_EXTEND_DATA_SUCCESS, reqid, extend);
                      });
}

}  // namespace qel::pub
