#pragma once

#include <memory>
#include <parlo/types/message.h>
#include <string>
#include <tuple>

#include "parlo_core/log_capture.h"

// One body of every kind with every field set to a non-default value (Chinese text and NUL
// bytes included), and the field-by-field view the tests compare.
namespace message_convert_test {

using namespace parlo::types;

// Lines logged at error level or above with `text` in their message.
int countLines(const parlo::log::CapturingAppender& capture, const std::string& text);

std::shared_ptr<MessageRichText> sampleRichText();
std::shared_ptr<MessageAudioOffline> sampleAudio();
std::shared_ptr<MessageVideoOffline> sampleVideo();
std::shared_ptr<MessageLocation> sampleLocation();
std::shared_ptr<MessageOfflineFile> sampleOfflineFile();
std::shared_ptr<MessageLink> sampleLink();
std::shared_ptr<MessageRecall> sampleRecall();
std::shared_ptr<MessageCustom> sampleCustom();
// A rich text and, one level down, another merged forward holding an audio message.
std::shared_ptr<MessageForwardMsgs> sampleForward();

// A readable rendering of every field of a body of any kind, forwarded messages and their
// bodies included; two bodies are equal when their renderings are.
std::string describe(const std::shared_ptr<MessageContent>& content);
std::string describe(const MessageItem& message);

}  // namespace message_convert_test
