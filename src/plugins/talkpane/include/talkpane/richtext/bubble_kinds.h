#pragma once

#include <cstdint>

// The numbers the parts of the conversation view share: the conversation's kind (`chat_type`),
// the view's modes (`GetViewMode`) and the media kinds of a picture, a video and a voice file.
namespace UiLib::RichUI {

inline constexpr int32_t kSingleChat = 0;
inline constexpr int32_t kTribeChat = 3;
inline constexpr int32_t kDeviceChat = 4;

inline constexpr int kLiveView = 0;
inline constexpr int kSearchView = 2;
inline constexpr int kBundleView = 4;

inline constexpr int kImageMedia = 0;
inline constexpr int kVideoMedia = 1;
inline constexpr int kAudioMedia = 2;

}  // namespace UiLib::RichUI
