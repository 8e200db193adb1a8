/*
 * Implements the recording doubles that let homeview tests check which outside calls the plug-in
 * made. The recorders turn a call into one text line, the method's name followed by chosen
 * arguments, and append it to a shared call_record, so calls to different plug-ins keep their
 * common order. Their record pointer starts null and is used unchecked, so a test must set it
 * before the first call. Results are canned: mostly success, with pickers and the call list
 * handing out maps filled from fields the test sets. The main-window double differs in that it
 * really hosts the pages it accepts.
 */
#include "stand_ins.h"

#include <algorithm>

#include "framework/text.h"
#include "interface/container_impl.h"
#include "interface/imain.h"

namespace {

// A null text becomes an empty one, so a record can't tell the two apart.
std::string narrow(const wchar_t* text) {
    return qel::kx::utility::wide_to_utf8(text ? text : L"");
}

}  // namespace

// Counts by prefix, so "open_url" also matches the "open_url_ex" lines; a trailing space, as in
// "open_url ", keeps them apart.
size_t call_record::count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

// TestWindow is the first base and so is built first, which is why its paint manager can be handed
// to VirtualWindowBase here.
main_window_stand_in::main_window_stand_in()
    : TestWindow(
          L"<Window size=\"720,560\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" "
          L"default=\"true\"/><VerticalLayout><HorizontalLayout name=\"right_panel\"/>"
          L"<HorizontalLayout name=\"commands\" height=\"120\"/></VerticalLayout></Window>"),
      VirtualWindowBase(&TestWindow::GetPaintManager(), this) {}

// The item must point to a main_tab_info. Its texts are copied, with null stored as empty, so the
// record outlives the item; the page itself is kept as a bare pointer.
bool main_tab_recorder::take(void* item) {
    const auto* tab = static_cast<const qel::kx::main_tab_info*>(item);
    tabs.push_back({tab->show_kind, tab->page_kind, tab->name ? tab->name : L"",
                    tab->layout_file ? tab->layout_file : L"", tab->window});
    // Comes after the recording, so a refused item still shows up in tabs.
    if (!accept_tabs || !window) return false;
    window->AddVirtualWindow(tab->name, static_cast<UiLib::IVirtualWindow*>(tab->window));
    return true;
}

// A null name is treated as not found before it could be turned into a std::wstring, which null
// must not be. On failure *out is left untouched; on success the caller gets the registered
// pointer, and no new object is made.
bool answering_module::query_interface(void** out, const wchar_t* name) {
    const auto found = name ? interfaces.find(name) : interfaces.end();
    if (!out || found == interfaces.end()) return false;
    *out = found->second;
    return true;
}

// Leaves its page argument alone, unlike open_url.
bool recording_browser::open_url_ex(const wchar_t* url, int32_t mode, int64_t ent_id, CCefBrowserExUI**,
                                    int32_t last) {
    record->lines.push_back("open_url_ex " + narrow(url) + " " + std::to_string(mode) + " " +
                            std::to_string(ent_id) + " " + std::to_string(last));
    return true;
}

// Mode 0, tab 3, enterprise 77 and maximised 0 end the line with " 0 3 77 0". The page handed out
// is whatever the test put in page, null by default; a caller may pass no out.
bool recording_browser::open_url(const wchar_t* url, int32_t mode, int32_t tab_id, int64_t ent_id,
                                 CCefBrowserExUI** out, int32_t maximised) {
    record->lines.push_back("open_url " + narrow(url) + " " + std::to_string(mode) + " " +
                            std::to_string(tab_id) + " " + std::to_string(ent_id) + " " +
                            std::to_string(maximised));
    if (out) *out = page;
    return true;
}

uint32_t recording_group::GetGroupInfo(uint32_t group, int32_t) {
    record->lines.push_back("GetGroupInfo " + std::to_string(group));
    return 1;
}

// The second argument is not recorded, and no members are delivered: the caller gets just the 1.
uint32_t recording_group::GetGroupMembers(uint32_t group, uint32_t) {
    record->lines.push_back("GetGroupMembers " + std::to_string(group));
    return 1;
}

void recording_callpad::voice_call(const wchar_t* number) {
    record->lines.push_back("voice_call " + narrow(number));
}

void recording_callpad::video_call(const wchar_t* number) {
    record->lines.push_back("video_call " + narrow(number));
}

// Only the numbers are recorded, not the names. A null or empty map gives "-" in the line and 0 as
// the result.
int32_t recording_callpad::call_numbers(qel::kx::istr2str_map* numbers) {
    record->lines.push_back("call_numbers " + recording_picker::keys(numbers));
    return numbers && numbers->size() ? 1 : 0;
}

// Makes a new map on each call and keeps no pointer to it. With no calls set the map is empty and
// the result still true. The calls here and the count in active are independent, so a test that
// needs both sets both.
bool recording_callpad::get_active_calls(qel::kx::istr2str_map** out) {
    auto* map = new qel::kx::istr2str_map_impl;
    for (const auto& [number, name] : calls) map->insert(number.c_str(), name.c_str(), false);
    *out = map;
    return true;
}

// Sorting makes the text independent of the map's own order: keys b and a give "a,b". The walk
// uses the map's own cursor and leaves it at the end, so it must not run inside another walk over
// the same map.
std::string recording_picker::keys(qel::kx::istr2str_map* map) {
    if (!map) return "-";
    std::vector<std::string> sorted;
    for (map->move_first(); !map->is_end(); map->move_next()) sorted.push_back(narrow(map->key()));
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (const std::string& key : sorted) text += (text.empty() ? "" : ",") + key;
    return text.empty() ? "-" : text;
}

// The map is filled and handed out even when confirm is false, so callers have to go by the result
// and not by whether a map arrived.
bool recording_picker::give(qel::kx::istr2str_map** out) {
    auto* chosen = new qel::kx::istr2str_map_impl;
    for (const auto& [id, person] : answer) chosen->insert(id.c_str(), person.c_str(), false);
    *out = chosen;
    return confirm;
}

// Records the preset but not the selected or required people. A preset of u1, option 0, at most 5
// and peer u2 gives "choose_single_users u1 0 5 u2".
bool recording_picker::choose_single_users(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                                           qel::kx::istr2str_map* preset, int32_t option, int32_t max_count, bool,
                                           const wchar_t* peer_id, qel::kx::istr2str_map** out) {
    record->lines.push_back("choose_single_users " + keys(preset) + " " + std::to_string(option) + " " +
                            std::to_string(max_count) + " " + narrow(peer_id));
    return give(out);
}

bool recording_picker::choose_tribe_users(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                                          qel::kx::istr2str_map* preset, int32_t option, int32_t max_count, bool,
                                          const wchar_t* group_id, qel::kx::istr2str_map** out) {
    record->lines.push_back("choose_tribe_users " + keys(preset) + " " + std::to_string(option) + " " +
                            std::to_string(max_count) + " " + narrow(group_id));
    return give(out);
}

// The two switches are written as 1 or 0.
bool recording_picker::choose_users(UiLib::HWND, qel::kx::istr2str_map* members, int32_t mode, int32_t a,
                                    int32_t max_count, bool b, qel::kx::istr2str_map** out, int32_t ent_id,
                                    bool mode_bit) {
    record->lines.push_back("choose_users " + keys(members) + " " + std::to_string(mode) + " " +
                            std::to_string(a) + " " + std::to_string(max_count) + " " + std::to_string(b) + " " +
                            std::to_string(ent_id) + " " + std::to_string(mode_bit));
    return give(out);
}

// An empty or null map is written as "-", so the three people fields keep their places in the
// line.
bool recording_picker::choose_depart_users(UiLib::HWND, qel::kx::istr2str_map* selected,
                                           qel::kx::istr2str_map* required, qel::kx::istr2str_map* disabled,
                                           int32_t flags, int32_t max_count, bool include_required,
                                           int32_t ent_id, const wchar_t* depart_id, qel::kx::istr2str_map** out) {
    record->lines.push_back("choose_depart_users " + keys(selected) + " " + keys(required) + " " + keys(disabled) +
                            " " + std::to_string(flags) + " " + std::to_string(max_count) + " " +
                            std::to_string(include_required) + " " + std::to_string(ent_id) + " " +
                            narrow(depart_id));
    return give(out);
}

// Enterprise ids stay in the order given, unlike the people, which keys sorts: 7 then 3 is written
// "7,3". Null and empty lists both become "-".
bool recording_picker::choose_users_ex(UiLib::HWND, qel::kx::istr2str_map* selected,
                                       qel::kx::istr2str_map* required, qel::kx::istr2str_map* disabled,
                                       int32_t tabs, int32_t flags, int32_t max_count, bool include_required,
                                       qel::kx::istr2str_map** out, qel::kx::ivec_uint32* ent_ids, bool all_ents) {
    std::string ents;
    if (ent_ids)
        for (ent_ids->move_first(); !ent_ids->is_end(); ent_ids->move_next())
            ents += (ents.empty() ? "" : ",") + std::to_string(ent_ids->get());
    record->lines.push_back("choose_users_ex " + keys(selected) + " " + keys(required) + " " + keys(disabled) +
                            " " + std::to_string(tabs) + " " + std::to_string(flags) + " " +
                            std::to_string(max_count) + " " + std::to_string(include_required) + " " +
                            (ents.empty() ? "-" : ents) + " " + std::to_string(all_ents));
    return give(out);
}

int32_t recording_people::show_search_buddy(const wchar_t* user_id) {
    record->lines.push_back("show_search_buddy " + narrow(user_id));
    return 1;
}

// The ids are sorted so that a test need not know the order in which people were gathered. The
// list must not be null.
uint32_t recording_people::add_tribe_members(const wchar_t* group_id, qel::kx::ivec_str* user_ids) {
    std::vector<std::string> ids;
    for (user_ids->move_first(); !user_ids->is_end(); user_ids->move_next()) ids.push_back(narrow(user_ids->get()));
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? "" : ",") + id;
    record->lines.push_back("add_tribe_members " + narrow(group_id) + " " + (text.empty() ? "-" : text));
    // Each invitation gets its own id, 500 and then 501, so a test can match a later answer to its
    // request.
    return next_request++;
}

// Only the presence of a draft is noted, not its text; an empty but non-null draft counts as
// "draft".
bool recording_chat::OpenChat(qel::echat_type chat_type, const wchar_t* session_id, int32_t content_tab,
                              const wchar_t* draft_text) {
    record->lines.push_back("OpenChat " + std::to_string(static_cast<int>(chat_type)) + " " + narrow(session_id) +
                            " " + std::to_string(content_tab) + " " + (draft_text ? "draft" : "0"));
    return true;
}

bool recording_cards::show_user_card(const wchar_t* user_id, int32_t page) {
    record->lines.push_back("show_user_card " + narrow(user_id) + " " + std::to_string(page));
    return true;
}

bool recording_cards::show_group_card(const wchar_t* group_id, int32_t page) {
    record->lines.push_back("show_group_card " + narrow(group_id) + " " + std::to_string(page));
    return true;
}

namespace {

// Shared by both history doubles so that their lines have one form: "chat_load", 2 and "9" give
// "chat_load 2 9".
std::string session_line(const char* call, int32_t type, const wchar_t* id) {
    return std::string(call) + " " + std::to_string(type) + " " + narrow(id);
}

}  // namespace

// A call without a container or host fails and leaves no line, so a recorded "chat_panel" means
// that both were passed.
bool recording_chat_history::create_record_panel_in(UiLib::CControlUI* container, UiLib::VirtualWindowBase* host,
                                                    int32_t session_type, const wchar_t* session_id) {
    if (!container || !host) return false;
    record->lines.push_back(session_line("chat_panel", session_type, session_id));
    return true;
}

bool recording_chat_history::load_session(int32_t session_type, const wchar_t* session_id) {
    record->lines.push_back(session_line("chat_load", session_type, session_id));
    return true;
}

// Has its own word in the record, so a test can tell a reload from a first load of the same
// session.
bool recording_chat_history::reload_session(int32_t session_type, const wchar_t* session_id) {
    record->lines.push_back(session_line("chat_reload", session_type, session_id));
    return true;
}

// The host is ignored, so the line doesn't say which page let the panel go.
bool recording_chat_history::destroy_record_panel(UiLib::VirtualWindowBase*) {
    record->lines.push_back("chat_destroy");
    return true;
}

// The container is given by name here, so an empty name is refused like a null one. The null test
// comes first because the next one reads the first character.
bool recording_file_history::create_panel(int32_t chat_type, const wchar_t* session_id, const wchar_t* container,
                                          UiLib::VirtualWindowBase* host) {
    if (!container || !*container || !host) return false;
    record->lines.push_back(session_line("file_panel", chat_type, session_id));
    return true;
}

bool recording_file_history::set_session(int32_t chat_type, const wchar_t* session_id) {
    record->lines.push_back(session_line("file_session", chat_type, session_id));
    return true;
}

// Recorded as "file_reset", apart from the "file_session" of set_session, though both take the
// same arguments.
bool recording_file_history::set_session_ex(int32_t chat_type, const wchar_t* session_id) {
    record->lines.push_back(session_line("file_reset", chat_type, session_id));
    return true;
}

bool recording_file_history::remove_panel(UiLib::VirtualWindowBase*) {
    record->lines.push_back("file_remove");
    return true;
}
