#include <parlo/types/message.h>

// The destructors are the key functions: defining them here gives each body kind one vtable and
// one exported type identity, which dynamic_cast compares across modules.

namespace parlo::types {

MessageContent::~MessageContent() = default;
MessageRichText::~MessageRichText() = default;
MessageAudioOffline::~MessageAudioOffline() = default;
MessageVideoOffline::~MessageVideoOffline() = default;
MessageLocation::~MessageLocation() = default;
MessageOfflineFile::~MessageOfflineFile() = default;
MessageLink::~MessageLink() = default;
MessageForwardMsgs::~MessageForwardMsgs() = default;
MessageRecall::~MessageRecall() = default;
MessageCustom::~MessageCustom() = default;
MessageBiz::~MessageBiz() = default;

}  // namespace parlo::types
