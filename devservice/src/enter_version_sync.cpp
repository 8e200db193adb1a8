// The enterprise version sync: the changes since the caller's version, from the enterprise's
// change log (enter_version_log.h).
#include "enter_handler.h"
#include "peers/loopback/enter_version_log.h"
#include "store_answers.h"

namespace loopback {

void EnterHandler::syncEnterVersionRecords(enter_rpc::EnterVersionRecordsResult& reply, int32_t enterId,
                                           int32_t currentVersion) {
    if (!admit(*store_, reply, "syncEnterVersionRecords",
               arguments({argument("enterId", enterId), argument("currentVersion", currentVersion)})))
        return;
    auto changes = enterprise_changes_since(*store_, enterId, currentVersion);
    reply.resultcode = changes.code;
    reply.resultmsg = changes.text;
    if (changes.code == 200) reply.__set_result(std::move(changes.record));
}

}  // namespace loopback
