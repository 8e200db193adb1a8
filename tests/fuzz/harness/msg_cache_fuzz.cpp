// The bridge's cache of pushed messages. The input is a pushed chat message's body as the
// receiver takes it out of its packet (proto::SendMsgRequest); its payload made into the SDK's
// message item (as the SDK hands pushed messages to the bridge) goes to the cache while the login
// is pending, is let through at the login's end, and comes a second time after it: a message the
// cache let through once is known to it (`IsMsgExist`) and dropped again, an invalid one never
// counts for it. What passes goes to the bridge's routes: a business notice's JSON to the notice handling
// (its worker thread) or the sync handling, every other message to the event posting, which
// without a host releases what it was given.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <proto/SendMsgRequest.pb.h>
#include <proto/parse.h>

#include "parlo_message_convert/type_convertor.h"
#include "svcbridge/im_msg_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    proto::SendMsgRequest request;
    if (!proto::ParseMessage(data, size, request)) return 0;
    const parlo::types::MessageItem item = parlo::common::TypeConvertor::From(request.payload(), false);
    qel::pub::ImMsgCache& cache = *qel::pub::imMsgCache();
    cache.ResetCache();
    cache.Handle(std::make_shared<parlo::types::MessageItem>(item));
    cache.FlushCache();
    if (qel::pub::CheckMsgValid(item) && !cache.IsMsgExist(item.msgId, item.sessionId)) __builtin_trap();
    cache.Handle(std::make_shared<parlo::types::MessageItem>(item));
    return 0;
}
