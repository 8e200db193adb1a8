/*
 * Passes the answers of the six searches on as events. Each handler names its result object and
 * its event, and answerSearch does the rest: it completes the request, moves the hits into a new
 * object and posts that object with the request id. The handlers keep no state of their own
 * between calls.
 */
#include "svcbridge/search_engine_service_handler.h"

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/search_results.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;

// Completes the request, so no finished search stays filed, then hands the hits over (none for a
// missing result).
template <class Object, class Result>
void answerSearch(const wchar_t* handler, std::uint32_t reqid, std::shared_ptr<Result> result,
                  std::int32_t eventId) {
    // __LINE__ is the same for all six searches because the call stands in the shared template, so
    // only the handler name tells them apart in the log.
    RunUnfiledResultCallback(CallbackSite{QEL_WFILE, __LINE__, handler}, reqid, std::move(result),
                             [reqid, eventId](Result& answer) {
                                 auto* hits = new Object;
                                 // Moves the hits over without copying them and leaves the
                                 // answer's list empty. Both result members must have the same
                                 // type, which a new kind of search has to respect.
                                 hits->result.swap(answer.result);
                                 // The object goes in twice, as the number that listeners read and
                                 // as the object posted along with it. The request id lets a
                                 // listener match the hits to its own search.
                                 postTypedWithObjects(ev::type_service, eventId,
                                                      reinterpret_cast<intptr_t>(hits), reqid, hits);
                             });
}

}  // namespace

// The object type and the event id have to be changed together here and in the handlers below. A
// listener receives the pointer as a plain number and can tell its type only from the event, so
// the compiler would not notice a wrong pair.
void SearchEngineServiceHandler::OnSearchFriendInfo(std::uint32_t reqid,
                                                    std::shared_ptr<SearchFriendInfoResult> result) {
    answerSearch<ISearchFriendResult>(L"SearchEngineServiceHandler::OnSearchFriendInfo", reqid, result,
                                      ev::EVT_SEARCH_FRIEND_RESULT);
}

void SearchEngineServiceHandler::OnSearchGroupName(std::uint32_t reqid,
                                                   std::shared_ptr<SearchGroupNameResult> result) {
    answerSearch<ISearchGroupResult>(L"SearchEngineServiceHandler::OnSearchGroupName", reqid, result,
                                     ev::EVT_SEARCH_GROUP_RESULT);
}

void SearchEngineServiceHandler::OnSearchGroupMember(std::uint32_t reqid,
                                                     std::shared_ptr<SearchGroupMemberResult> result) {
    answerSearch<ISearchGroupMemberResult>(L"SearchEngineServiceHandler::OnSearchGroupMember", reqid, result,
                                           ev::EVT_SEARCH_GROUP_MEMBER_RESULT);
}

void SearchEngineServiceHandler::OnSearchEnterName(std::uint32_t reqid,
                                                   std::shared_ptr<SearchEnterNameResult> result) {
    answerSearch<ISearchEnterResult>(L"SearchEngineServiceHandler::OnSearchEnterName", reqid, result,
                                     ev::EVT_SEARCH_ENT_RESULT);
}

void SearchEngineServiceHandler::OnSearchEnterDeptName(std::uint32_t reqid,
                                                       std::shared_ptr<SearchEnterDeptNameResult> result) {
    answerSearch<ISearchEnterDeptResult>(L"SearchEngineServiceHandler::OnSearchEnterDeptName", reqid, result,
                                         ev::EVT_SEARCH_ENT_DEPT_RESULT);
}

void SearchEngineServiceHandler::OnSearchEnterUser(std::uint32_t reqid,
                                                   std::shared_ptr<SearchEnterUserResult> result) {
    answerSearch<ISearchEnterUserResult>(L"SearchEngineServiceHandler::OnSearchEnterUser", reqid, result,
                                         ev::EVT_SEARCH_ENT_USER_RESULT);
}

}  // namespace qel::pub
