// Page functions that let a page's user pick people with popkit's member pickers: the page's JSON
// becomes the picker's options and maps, the chosen people come back as JSON. Each runs on the UI
// thread and answers when its modal picker closed.
#include <cwchar>
#include <limits>

#include "browser/cef_browser_ex_ui.h"
#include "browser/module_services.h"
#include "browser/page_results.h"
#include "interface/container_impl.h"
#include "interface/ipemo_op.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "uilib/paint_manager.h"

using UiLib::CefListValueRef;
using UiLib::CefScriptRetValue;

namespace {

using qel::browser::held_interface;
using entry_map = held_interface<qel::kx::istr2str_map>;
using json_value = rapidjson::Value;

constexpr int32_t kMobileFlags = 3;
constexpr int32_t kUserFlags = 1;
constexpr int32_t kDirectoryTab = 2;
constexpr int32_t kRecentAndFriendTabs = 9;
constexpr uint32_t kEveryEnterprise = std::numeric_limits<uint32_t>::max();

held_interface<qel::popkit::ichoose_user_panel> find_picker() {
    return qel::browser::ask_module<qel::popkit::ichoose_user_panel>(qel::kx::module_ids::popkit,
                                                                     qel::popkit::ichoose_user_panel::interface_name);
}

entry_map new_entry_map() {
    return entry_map(new qel::kx::istr2str_map_impl);
}

const json_value* member(const rapidjson::Document& document, const char* key) {
    if (document.HasParseError() || !document.IsObject()) return nullptr;
    const auto found = document.FindMember(key);
    return found == document.MemberEnd() ? nullptr : &found->value;
}

// An integer key of the page's object (7, not "7", 7.0 nor true), else `fallback`.
int32_t integer_of(const rapidjson::Document& document, const char* key, int32_t fallback) {
    const json_value* value = member(document, key);
    return value && value->IsInt() ? value->GetInt() : fallback;
}

// The entries {"id":text,"name":text} of a JSON list; other elements are skipped and an id given
// twice counts once.
void read_entries(const json_value* list, qel::kx::istr2str_map& map) {
    if (!list || !list->IsArray()) return;
    for (const json_value& item : list->GetArray()) {
        if (!item.IsObject()) continue;
        const auto id = item.FindMember("id");
        const auto name = item.FindMember("name");
        if (id == item.MemberEnd() || name == item.MemberEnd() || !id->value.IsString() || !name->value.IsString())
            continue;
        map.insert(qel::browser::json_string_text(id->value).c_str(),
                   qel::browser::json_string_text(name->value).c_str(), false);
    }
}

// The face reference of the cached user whose id is `key` read as a decimal number; empty (the
// cache starts fetching him) when the cache lacks him. A key past the 32-bit ids names nobody.
std::wstring face_of(const wchar_t* key) {
    const qel::kx::statebank_wrapper* data = qel::browser::services().global_data;
    if (!data || !data->user_lst_mgr || !key || !*key) return {};
    wchar_t* end = nullptr;
    const unsigned long long number = std::wcstoull(key, &end, 10);
    if (*end || number > std::numeric_limits<uint32_t>::max()) return {};
    qel::glb::iuser_info* copy = nullptr;
    if (!data->user_lst_mgr->get_user_copy(static_cast<uint32_t>(number), &copy, true) || !copy) return {};
    const std::wstring face = qel::kx::istr_text(copy->face_url);
    copy->release();
    return face;
}

// One row per chosen user, in the map's order: "id", "name" and, when `face_key` is given, the
// user's face under that key.
std::vector<qel::browser::json_row> chosen_rows(qel::kx::istr2str_map& chosen, const char* face_key) {
    std::vector<qel::browser::json_row> rows;
    for (chosen.move_first(); !chosen.is_end(); chosen.move_next()) {
        const wchar_t* key = chosen.key();
        qel::browser::json_row row{{"id", std::wstring(key ? key : L"")},
                                   {"name", std::wstring(chosen.value() ? chosen.value() : L"")}};
        if (face_key) row.emplace_back(face_key, face_of(key));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Argument `index` as a switch: a boolean, or a number other than 0.
bool argument_flag(const CefListValueRef& arguments, size_t index) {
    if (arguments && arguments->GetType(index) == UiLib::VTYPE_BOOL) return arguments->GetBool(index);
    return qel::browser::argument_number(arguments, index, 0) != 0;
}

}  // namespace

// How one of the "tolvs_" pickers reads the page and what it fixes.
struct CCefBrowserExUI::tolvs_picker {
    bool page_required;  // "requiredUsers" and "disabledUsers" read
    bool page_area;      // "area" sets the tabs (else `tabs`)
    int32_t tabs;
    int32_t flags;
    enum class enterprises { listed, one, every } ents;
};

UiLib::HWND CCefBrowserExUI::PickerParent() const {
    return GetManager() ? GetManager()->GetPaintWindow() : nullptr;
}

void CCefBrowserExUI::RunTolvsPicker(const CefListValueRef& arguments, CefScriptRetValue& result,
                                     const tolvs_picker& kind) {
    const std::wstring text = qel::browser::argument_text(arguments, 0);
    auto picker = find_picker();
    if (!picker) {
        qel::browser::build_json_err_string_ret(-201, L"chooseUsersEx接口调用异常", result);
        return;
    }
    const rapidjson::Document page = qel::browser::parse_page_json(text);
    if (page.HasParseError() || !page.IsObject()) {
        qel::browser::build_json_err_string_ret(-201, L"json格式错误", result);
        return;
    }
    entry_map selected = new_entry_map(), required = new_entry_map(), disabled = new_entry_map();
    read_entries(member(page, "selectedUsers"), *selected);
    if (kind.page_required) {
        read_entries(member(page, "requiredUsers"), *required);
        read_entries(member(page, "disabledUsers"), *disabled);
    }
    const int32_t tabs = kind.page_area ? integer_of(page, "area", kind.tabs) : kind.tabs;
    const int32_t max_count = integer_of(page, "max", -1);
    held_interface<qel::kx::ivec_uint32> ents(new qel::kx::ivec_uint32_impl);
    bool multi = true;
    switch (kind.ents) {
        case tolvs_picker::enterprises::listed:
            if (const json_value* listed = member(page, "entIds"); listed && listed->IsArray()) {
                for (const json_value& id : listed->GetArray()) {
                    if (!id.IsInt()) continue;
                    ents->push_back(static_cast<uint32_t>(id.GetInt()));
                    multi = false;
                }
            }
            break;
        case tolvs_picker::enterprises::one:
            ents->push_back(static_cast<uint32_t>(integer_of(page, "entId", 0)));
            multi = false;
            break;
        case tolvs_picker::enterprises::every:
            ents->push_back(kEveryEnterprise);
            break;
    }
    qel::kx::istr2str_map* made = nullptr;
    const bool confirmed = picker->choose_users_ex(PickerParent(), selected.get(), required.get(), disabled.get(),
                                                   tabs, kind.flags, max_count, false, &made, ents.get(), multi);
    entry_map chosen(made);
    if (!confirmed || !chosen) {
        qel::browser::build_json_err_string_ret(-202, L"用户取消", result);
        return;
    }
    qel::browser::set_text_result(qel::browser::build_json_users_ret(200, chosen_rows(*chosen, "avatar")), result);
}

void CCefBrowserExUI::onTolvsChooseUsers(CefListValueRef arguments, CefScriptRetValue& result) {
    RunTolvsPicker(arguments, result,
                   {true, true, kDirectoryTab, kUserFlags, tolvs_picker::enterprises::listed});
}

void CCefBrowserExUI::onTolvsChooseNumbers(CefListValueRef arguments, CefScriptRetValue& result) {
    RunTolvsPicker(arguments, result,
                   {false, true, kDirectoryTab, kMobileFlags, tolvs_picker::enterprises::listed});
}

void CCefBrowserExUI::onTolvsChooseUsersByEnt(CefListValueRef arguments, CefScriptRetValue& result) {
    RunTolvsPicker(arguments, result, {true, false, kDirectoryTab, kUserFlags, tolvs_picker::enterprises::one});
}

void CCefBrowserExUI::onTolvsChooseUsersByPerson(CefListValueRef arguments, CefScriptRetValue& result) {
    RunTolvsPicker(arguments, result,
                   {true, false, kRecentAndFriendTabs, kUserFlags, tolvs_picker::enterprises::every});
}

void CCefBrowserExUI::on_chooseUsers(CefListValueRef arguments, CefScriptRetValue& result) {
    const std::wstring text = qel::browser::argument_text(arguments, 0);
    auto picker = find_picker();
    if (!picker) {
        qel::browser::set_text_result(qel::browser::build_json_err_descript(201, L"chooseUser接口调用异常"), result);
        return;
    }
    entry_map preset = new_entry_map();
    // Without an object the picker still opens, with the defaults of the "tolvs_" pickers.
    const rapidjson::Document page = qel::browser::parse_page_json(text);
    read_entries(member(page, "selectedUsers"), *preset);
    const int32_t tabs = integer_of(page, "area", kDirectoryTab);
    const int32_t flags = integer_of(page, "type", kUserFlags);
    const int32_t max_count = integer_of(page, "max", -1);
    const bool include_required = integer_of(page, "retInit", 0) == 1;
    const int32_t ent_id = integer_of(page, "entId", 0);
    const bool multi = integer_of(page, "multiEnt", 1) == 1;
    qel::kx::istr2str_map* made = nullptr;
    const bool confirmed = picker->choose_users(PickerParent(), preset.get(), tabs, flags, max_count,
                                                include_required, &made, ent_id, multi);
    entry_map chosen(made);
    if (!confirmed || !chosen) {
        qel::browser::set_text_result(qel::browser::build_json_err_descript(202, L"用户取消"), result);
        return;
    }
    qel::browser::set_text_result(qel::browser::build_json_rows_ret(200, "responseData", chosen_rows(*chosen, "faceUrl")),
                                  result);
}

void CCefBrowserExUI::on_select_contact(CefListValueRef arguments, CefScriptRetValue& result) {
    const std::wstring text = qel::browser::argument_text(arguments, 0);
    const auto tabs = static_cast<int32_t>(qel::browser::argument_number(arguments, 1, 0));
    const auto flags = static_cast<int32_t>(qel::browser::argument_number(arguments, 2, 0));
    const auto max_count = static_cast<int32_t>(qel::browser::argument_number(arguments, 3, 0));
    const bool include_required = argument_flag(arguments, 4);
    // Only a call of exactly six values names an enterprise.
    const auto ent_id = static_cast<int32_t>(
        arguments && arguments->GetSize() == 6 ? qel::browser::argument_number(arguments, 5, 0) : 0);
    auto picker = find_picker();
    if (!picker) {
        qel::browser::set_text_result(L"", result);
        return;
    }
    entry_map preset = new_entry_map();
    const rapidjson::Document page = qel::browser::parse_page_json(text);
    if (!page.HasParseError() && page.IsArray()) read_entries(&page, *preset);
    qel::kx::istr2str_map* made = nullptr;
    const bool confirmed = picker->choose_users(PickerParent(), preset.get(), tabs, flags, max_count,
                                                include_required, &made, ent_id, true);
    entry_map chosen(made);
    if (!confirmed || !chosen) {
        qel::browser::set_text_result(include_required ? text : L"", result);
        return;
    }
    qel::browser::set_text_result(qel::browser::build_json_rows(chosen_rows(*chosen, nullptr)), result);
}
