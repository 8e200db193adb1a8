// The client's readers of JSON that the service and the peers send inside notices and messages,
// and of the downloaded update configuration. The first byte picks the reader; the rest is the
// text as it arrives (UTF-8): a home-view notice's fields ("form", "rich", "detailLink",
// "multiContent"), an authorisation notice's data (friend, group, enterprise), a chat message's
// custom body (read, written and read again: the second writing must equal the first) and a
// picture element's attributes, the update configuration.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ferlo_host/update_config.h"
#include "framework/simple_file_log.h"
#include "framework/text.h"
#include "homeview/notice_fields.h"
#include "popkit/auth/auth_records.h"
#include "recstore/notice_records.h"
#include "talkpane/custom_bodies.h"
#include "talkpane/json_read.h"
#include "talkpane/richtext/picture_attributes.h"

namespace {

enum reader : uint8_t { home_notice, auth_notice, message_body, update_config, reader_count };

void read_home_notice(const std::wstring& text) {
    qel::homeview::parse_form(text, L"fuzz");
    qel::homeview::parse_rich(text, L"fuzz");
    qel::homeview::parse_detail_link(text, false, L"fuzz");
    qel::homeview::parse_detail_link(text, true, L"fuzz");
    if (const auto children = qel::homeview::parse_multi_content(text))
        for (int index = 0; index < 3; ++index) qel::homeview::child_of_picture(*children, index);
    qel::homeview::multi_content_pictures(text);
}

void read_auth_notice(const std::wstring& text) {
    for (const wchar_t* kind : {L"friend", L"group", L"enter"}) {
        const auto record = qel::popkit::make_auth_record(kind);
        qel::data::EventNoticeImpl notice;
        notice.status = kind[0] == L'f' ? 3 : kind[0] == L'g' ? 102 : 202;
        notice.data->assign(text.c_str());
        if (record->parse(&notice)) {
            const auto copy = qel::popkit::make_auth_record(kind);
            copy->assign(record);
            if (!copy->is_same_request(record)) __builtin_trap();
        }
    }
}

// A body written from what was read reads back to the same writing.
template <class Packet, class Read, class Write>
void check_body(const qel::talkpane::wjson_document& body, Read read, Write write) {
    Packet packet;
    read(body, packet);
    const std::string written = write(packet);
    qel::talkpane::wjson_document again;
    if (!qel::talkpane::parse_json_object(written, again)) __builtin_trap();
    Packet reread;
    read(again, reread);
    if (write(reread) != written) __builtin_trap();
}

void read_message_body(const std::string& utf8) {
    using namespace qel::talkpane;
    int status = 0;
    UiLib::RichUI::picture_attribute_status(utf8, status);
    wjson_document body;
    if (!parse_json_object(utf8, body)) return;
    for (const wchar_t* key : {L"op_code", L"type", L"signstat", L"meetingId"}) {
        json_get_int(body, key);
        json_get_int64(body, key);
        json_get_bool(body, key);
        json_get_text(body, key);
    }
    json_to_text(body);
    check_body<packet_online_file>(body, read_online_file_body, write_online_file_body);
    check_body<packet_audio>(body, read_call_body, write_call_body);
    check_body<packet_meeting>(body, read_meeting_body, write_meeting_body);
    check_body<packet_user_define_video_meeting>(body, read_web_meeting_body, write_web_meeting_body);
}

void read_update_config(const std::string& bytes) {
    ferlo::update_choice choice;
    ferlo::choose_update_files(bytes, L"9.0.1", L"/nonexistent/update/", choice);
}

}  // namespace

// The update log goes to a folder that cannot hold a file: its lines are formatted, never kept.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qel::kx::utility::simple_file_log::instance().set_location(L"/dev/null/", L"download_update");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % reader_count) {
        case home_notice:
            read_home_notice(qel::kx::utility::utf8_to_wide(text));
            break;
        case auth_notice:
            read_auth_notice(qel::kx::utility::utf8_to_wide(text));
            break;
        case message_body:
            read_message_body(text);
            break;
        case update_config:
            read_update_config(text);
            break;
    }
    return 0;
}
