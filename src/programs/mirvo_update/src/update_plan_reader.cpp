// The plan the host's update window leaves for the updater.
#include "mirvo_update/update_plan_reader.h"

#include <cstdint>
#include <filesystem>
#include <rapidjson/document.h>
#include <rapidjson/encodings.h>

#include "framework/text.h"
#include "update_files/update_files.h"
#include "winport/outside_json.h"

namespace mirvo_update {
namespace {

using ferlo::update_log;
using json_value = rapidjson::GenericValue<rapidjson::UTF16<char16_t>>;
using json_document = rapidjson::GenericDocument<rapidjson::UTF16<char16_t>>;
using qel::kx::utility::utf16_to_wide;

const json_value* member(const json_value& object, const char16_t* name) {
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::wstring string_of(const json_value& value) {
    return utf16_to_wide(std::u16string(value.GetString(), value.GetStringLength()));
}

// A size that is not a number (text, true, null ...) counts as 0.
double number_of(const json_value* value) {
    return value && value->IsNumber() ? value->GetDouble() : 0;
}

std::wstring upper_hex(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

// A patch object with text file_path and file_md5 as an item; nothing otherwise.
std::optional<update_item> item_of(const json_value& value) {
    if (!value.IsObject()) return std::nullopt;
    const json_value* path = member(value, u"file_path");
    const json_value* md5 = member(value, u"file_md5");
    if (!path || !path->IsString() || !md5 || !md5->IsString()) return std::nullopt;
    return update_item{
        string_of(*path), upper_hex(string_of(*md5)), number_of(member(value, u"file_size")), {}};
}

bool inside_update_folder(const update_item& item, const std::wstring& update_folder) {
    std::error_code error;
    const std::filesystem::path file(qel::kx::utility::wide_to_utf8(item.file_path));
    if (ferlo::path_inside(item.file_path, update_folder) && std::filesystem::is_regular_file(file, error))
        return true;
    update_log(L"dlg_main::check_update_file() file outside update folder, file_path=%ls",
               item.file_path.c_str());
    return false;
}

}  // namespace

bool read_file(const std::wstring& path, std::u16string& text) {
    update_log(L"dlg_main::read_file()");
    if (path.empty()) {
        update_log(L"dlg_main::read_file() file_path is null or empty!");
        return false;
    }
    int open_error = 0;
    if (ferlo::read_unicode_text(path, text, open_error)) return true;
    if (open_error)
        update_log(L"dlg_main::read_file() CreateFile failed, file_path = %ls, err = %d!", path.c_str(),
                   open_error);
    return false;
}

bool load_update_plan(update_state& state) {
    const std::wstring path = state.folders.update_folder + kPlanFileName;
    std::error_code error;
    if (!std::filesystem::exists(qel::kx::utility::wide_to_utf8(path), error)) {
        update_log(L"dlg_main::check_update_file() failed, path_local_config=%ls", path.c_str());
        return false;
    }
    std::u16string text;
    if (!read_file(path, text)) {
        update_log(L"dlg_main::check_update_file() read_file failed, path_local_config=%ls", path.c_str());
        return false;
    }
    json_document plan;
    winport::json::parse(plan, text.c_str());
    if (plan.HasParseError()) {
        update_log(L"dlg_main::check_update_file() HasParseError failed, text=%ls",
                   utf16_to_wide(text).c_str());
        return false;
    }
    const json_value* target = plan.IsObject() ? member(plan, u"target_version") : nullptr;
    if (!target || !target->IsString()) {
        update_log(L"dlg_main::check_update_file() not found target_version");
        return false;
    }
    state.target_version = string_of(*target);
    const json_value* style = member(plan, u"update_style");
    if (!style || !style->IsInt()) {
        update_log(L"dlg_main::check_update_file() not found update_style");
        return false;
    }
    if (const json_value* url = member(plan, u"installation_url"); url && url->IsString())
        state.installation_url = string_of(*url);
    if (const json_value* special = member(plan, u"update_special")) {
        std::optional<update_item> item = item_of(*special);
        if (item && item->size != 0) {
            if (!inside_update_folder(*item, state.folders.update_folder)) return false;
            state.special_item = std::move(item);
        }
    }
    if (style->GetInt() != 0 && style->GetInt() != 1) {
        update_log(L"dlg_main::check_update_file() update_style = %d", style->GetInt());
        return false;
    }
    const json_value* list = member(plan, u"update_list");
    if (!list || !list->IsArray() || list->Empty()) {
        update_log(L"dlg_main::check_update_file() sub_array size = %d", 0);
        return false;
    }
    for (const json_value& entry : list->GetArray()) {
        std::optional<update_item> item = item_of(entry);
        if (!item) {
            update_log(L"dlg_main::check_update_file() not found sub_array's child");
            continue;
        }
        if (!inside_update_folder(*item, state.folders.update_folder)) return false;
        update_log(L"dlg_main::check_update_file() file_path=%ls, file_md5=%ls", item->file_path.c_str(),
                   item->md5.c_str());
        state.total_bytes += item->size;
        state.update_list.push_back(std::move(*item));
    }
    return true;
}

}  // namespace mirvo_update
