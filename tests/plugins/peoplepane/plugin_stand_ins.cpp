#include "plugin_stand_ins.h"

#include "framework/text.h"
#include "interface/container_impl.h"

namespace people_test {

std::vector<std::string> call_record::starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

std::string narrow(const wchar_t* text) {
    return qel::kx::utility::wide_to_utf8(text ? text : L"");
}

bool recording_chat::OpenChat(qel::echat_type type, const wchar_t* id, int32_t tab, const wchar_t* draft) {
    record_.lines.push_back("OpenChat " + std::to_string(static_cast<int>(type)) + " " + narrow(id) + " " +
                            std::to_string(tab) + " " + (draft ? narrow(draft) : "0"));
    return true;
}

void recording_home::show_page(const wchar_t* id, int32_t type) {
    record_.lines.push_back("show_page " + narrow(id) + " " + std::to_string(type));
}

void recording_home::reset_page_if_showing(const wchar_t* id, int32_t type) {
    record_.lines.push_back("reset_page_if_showing " + narrow(id) + " " + std::to_string(type));
}

void recording_home::show_depart_page(uint32_t ent_id, const wchar_t* depart_id, bool flag) {
    record_.lines.push_back("show_depart_page " + std::to_string(ent_id) + " " + narrow(depart_id) + " " +
                            std::to_string(flag));
}

void recording_home::show_auth_msg(const wchar_t* id) {
    record_.lines.push_back("show_auth_msg " + narrow(id));
}

void recording_home::show_create_ent() {
    record_.lines.push_back("show_create_ent");
}

void recording_home::show_depart_page_ex(uint32_t ent_id, bool flag) {
    record_.lines.push_back("show_depart_page_ex " + std::to_string(ent_id) + " " + std::to_string(flag));
}

void recording_home::show_web_page(const wchar_t* url) {
    record_.lines.push_back("show_web_page " + narrow(url));
}

bool recording_picker::choose_users(UiLib::HWND, qel::kx::istr2str_map* fixed, int32_t sources, int32_t flags,
                                    int32_t max_count, bool include_fixed, qel::kx::istr2str_map** out,
                                    int32_t ent_id, bool all_ents) {
    std::string line = "choose_users";
    if (fixed)
        for (fixed->move_first(); !fixed->is_end(); fixed->move_next())
            line += " " + narrow(fixed->key()) + "=" + narrow(fixed->value());
    record_.lines.push_back(line + " | " + std::to_string(sources) + " " + std::to_string(flags) + " " +
                            std::to_string(max_count) + " " + std::to_string(include_fixed) + " " +
                            std::to_string(ent_id) + " " + std::to_string(all_ents));
    if (!confirm) return false;
    auto* made = new qel::kx::istr2str_map_impl;
    for (const auto& [id, name] : chosen) made->insert(id.c_str(), name.c_str(), false);
    *out = made;
    return true;
}

uint32_t recording_picker::select_enterprise(UiLib::HWND, const std::list<uint32_t>*) {
    record_.lines.push_back("select_enterprise");
    return enterprise;
}

uint32_t recording_picker::select_enterprise_ex(UiLib::HWND, const std::list<uint32_t>*) {
    record_.lines.push_back("select_enterprise_ex");
    return enterprise;
}

bool recording_cards::show_user_card(const wchar_t* user_id, int32_t page) {
    record_.lines.push_back("show_user_card " + narrow(user_id) + " " + std::to_string(page));
    return true;
}

int32_t recording_people::show_search_buddy(const wchar_t* text) {
    record_.lines.push_back("show_search_buddy " + narrow(text));
    return 0;
}

bool answering_module::query_interface(void** out, const wchar_t* name) {
    const auto found = name ? interfaces.find(name) : interfaces.end();
    if (!out || found == interfaces.end()) return false;
    *out = found->second;
    return true;
}

}  // namespace people_test
