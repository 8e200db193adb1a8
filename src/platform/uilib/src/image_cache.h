#pragma once

#include <QImage>
#include <string>

// The process's cache of decoded images, keyed by their file (images are looked up like skins).
// A file that cannot be read is not cached, so it is tried again at the next paint; a file whose
// modification time or size changed is read again; the least recently used images go beyond
// kMaxCachedImages images or kMaxCachedBytes of pixels. UI thread (painting), guarded anyway.
namespace UiLib::detail {

inline constexpr size_t kMaxCachedImages = 256;
inline constexpr size_t kMaxCachedBytes = 64u << 20;

// Null when the image cannot be had (logged once until it can).
QImage load_image(const std::wstring& name);
bool forget_image(const std::wstring& name);
void forget_all_images();

}  // namespace UiLib::detail
