#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "interface/chat_extras_interface.h"
#include "interface/picview_interface.h"

namespace parlo::types {
struct ImageRecord;
}  // namespace parlo::types

// The chat-image records the viewer steps through: the list oldest first, shared pointers whose
// deleter releases the record.
namespace qel::picview {

using image_record = std::shared_ptr<data::ichat_img_log_info>;
using image_list = data::shared_image_records;

// The file name part of a path or URL (after its last '/' or '\').
std::wstring file_name_of(const std::wstring& path);

// Downloads `url` through the chat plug-in on the plug-in's download workers; its end comes as
// EVT_URL_FILE_DOWNLOADED with `name` and `flag` (nothing happens without the chat plug-in).
void start_url_download(const std::wstring& url, const std::wstring& name, int32_t flag);

// The records of SDK image records (those the global data cannot make are left out).
std::vector<image_record> records_from(const std::list<parlo::types::ImageRecord>& list);

// The text of one of a record's string objects.
std::wstring text_of(kx::istr* text);
// Two records name the same picture: the same message id (exact) and index.
bool same_image(const data::ichat_img_log_info& a, const data::ichat_img_log_info& b);
// "%s_%d" of the message id and index: the name of the picture's downloads (and thumbnail).
std::wstring image_name(const data::ichat_img_log_info& record);

// A new record of the global data filled from an SDK image record ("%u" for the session and
// sender ids); null when the global data cannot make one.
image_record make_record(const parlo::types::ImageRecord& source);

// The records of the caller's lists (the data store makes them; an empty list without it).
image_list records_of(const chat_image_list& list);
image_list records_of(const image_url_list& list);

// Index of `record` in `list`: by message id and index, and the URL as well when `with_url`;
// from the back when `from_back`; -1 when none matches.
int index_of(const image_list& list, const data::ichat_img_log_info& record, bool with_url, bool from_back);

}  // namespace qel::picview
