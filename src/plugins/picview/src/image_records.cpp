/*
 * Turns history results and callers' lists into shared image records, and supplies the text,
 * naming and lookup helpers that navigation relies on. A record is identified by its message id
 * and image index together, and both the lookup and the download name are built on that pair.
 * Records come from the host's data factory, so failures there surface as null records or empty
 * lists. Downloads run on a worker and report back through an event instead of a return value.
 */
#include "picview/image_records.h"

#include "interface/ipemo_op.h"
#include "interface/module_ids.h"
#include "interface/pub/message_record_results.h"
#include "interface/talkpane_interface.h"
#include "picview/plugin_context.h"

namespace qel::picview {

namespace {

// Takes over the caller's reference and releases it with the last shared owner. The pointer must
// not be null, since the deleter calls through it.
image_record own(data::ichat_img_log_info* record) {
    return image_record(record, [](data::ichat_img_log_info* held) { held->release(); });
}

image_list empty_list() {
    return std::make_shared<std::vector<image_record>>();
}

}  // namespace

// Both separators count: "C:\pics/a.png" gives "a.png". A path ending in a separator gives an
// empty name.
std::wstring file_name_of(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"/\\");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// The strings are captured by copy because the job may run after the caller's are gone. local_path
// is dropped here; on_image_downloaded takes the path from its event.
void start_url_download(const std::wstring& url, const std::wstring& name, int32_t flag) {
    download_workers().run([url, name, flag] {
        void* found = nullptr;
        kx::imain* host = context().host;
        if (!host ||
            !host->query_interface_ex(&found, kx::module_ids::talkpane,
                                      kx::interface_names::talkpane_interface) ||
            !found)
            return;
        auto* chat = static_cast<talkpane::talkpane_interface*>(found);
        std::wstring local_path;
        chat->DownloadUrlFile(url.c_str(), local_path, name.c_str(), flag);
        chat->release();
    });
}

// Records that cannot be created are skipped, so the result may be shorter than the list.
std::vector<image_record> records_from(const std::list<parlo::types::ImageRecord>& list) {
    std::vector<image_record> records;
    for (const auto& source : list)
        if (image_record record = make_record(source)) records.push_back(std::move(record));
    return records;
}

// A null object and a null buffer both read as empty text, so comparisons treat them as equal to
// "".
std::wstring text_of(kx::istr* text) {
    const wchar_t* value = text ? text->c_str() : nullptr;
    return value ? value : L"";
}

bool same_image(const data::ichat_img_log_info& a, const data::ichat_img_log_info& b) {
    return a.image_index == b.image_index && text_of(a.msg_id) == text_of(b.msg_id);
}

// Message "m7" with index 2 gives "m7_2".
std::wstring image_name(const data::ichat_img_log_info& record) {
    return text_of(record.msg_id) + L"_" + std::to_wstring(record.image_index);
}

image_record make_record(const parlo::types::ImageRecord& source) {
    kx::statebank_wrapper* global_data = context().global_data;
    data::ichat_img_log_info* made = nullptr;
    // Checked before own, which needs a real object.
    if (!global_data || !global_data->root || !global_data->root->create_chat_img_log_info(&made) || !made)
        return nullptr;
    image_record record = own(made);
    record->msg_time = static_cast<int64_t>(source.msgTime);
    record->session_type = static_cast<int32_t>(source.sessionType);
    record->image_index = static_cast<int32_t>(source.imageIndex);
    if (record->msg_id) record->msg_id->assign(source.msgId.c_str());
    if (record->image_url) record->image_url->assign(source.imageUrl.c_str());
    if (record->session_id) record->session_id->assign(std::to_wstring(source.sessionId).c_str());
    if (record->sender_id) record->sender_id->assign(std::to_wstring(source.senderId).c_str());
    return record;
}

image_list records_of(const chat_image_list& list) {
    image_list out = empty_list();
    data::ichat_img_log_op* maker = context().img_log_op;
    std::vector<data::image_group> groups;
    for (const auto& entry : list) groups.emplace_back(entry.image_urls, entry.msg_id);
    // The maker gets the list by name and may leave it null or half filled, so failure yields a
    // fresh empty list that callers can dereference.
    if (!maker || !maker->make_image_records(groups, out) || !out) return empty_list();
    return out;
}

image_list records_of(const image_url_list& list) {
    image_list out = empty_list();
    data::ichat_img_log_op* maker = context().img_log_op;
    if (!maker || !maker->make_image_records_2(list, out) || !out) return empty_list();
    return out;
}

// Returns the index in list order for either direction, or -1. From the back, four entries are
// tried as 3, 2, 1, 0.
int index_of(const image_list& list, const data::ichat_img_log_info& record, bool with_url, bool from_back) {
    if (!list) return -1;
    const int count = static_cast<int>(list->size());
    for (int step = 0; step < count; ++step) {
        const int i = from_back ? count - 1 - step : step;
        const auto& held = (*list)[i];
        if (held && same_image(*held, record) &&
            (!with_url || text_of(held->image_url) == text_of(record.image_url)))
            return i;
    }
    return -1;
}

}  // namespace qel::picview
