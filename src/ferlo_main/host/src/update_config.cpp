/*
 * Turns the bytes of a JSON update configuration into an update_choice: which files to download,
 * where to put them, their MD5 and the total size. choose_update_files walks the version list and
 * gathers one patch for each version newer than the local one. An entry's style, or too many
 * patches, can swap that set for a single full patch (style 1) or an installation (style 2), and
 * the style only ever rises. The helpers below it check a key's type before reading it, because
 * the readers themselves do not.
 */
#include "ferlo_host/update_config.h"

#include <rapidjson/document.h>
#include <rapidjson/encodings.h>

#include "framework/text.h"
#include "framework/version.h"
#include "winport/outside_json.h"

namespace ferlo {
namespace {

using utf16 = rapidjson::UTF16<char16_t>;
using json_document = rapidjson::GenericDocument<utf16>;
using json_value = rapidjson::GenericValue<utf16>;

// The returned pointer points into the document and is valid only as long as the document is.
// `object` must be a JSON object, and the key must be ASCII, since each char is widened as it
// stands.
const json_value* member(const json_value& object, const char* key) {
    std::u16string name;
    for (const char* at = key; *at; ++at) name.push_back(static_cast<char16_t>(*at));
    const auto found = object.FindMember(name.c_str());
    return found == object.MemberEnd() ? nullptr : &found->value;
}

bool is_string(const json_value& object, const char* key) {
    const json_value* value = member(object, key);
    return value && value->IsString();
}

bool is_int(const json_value& object, const char* key) {
    const json_value* value = member(object, key);
    return value && value->IsInt();
}

// Call this only after is_string has accepted the same key: a missing key would give a null
// pointer here.
std::wstring text_of(const json_value& object, const char* key) {
    const json_value* value = member(object, key);
    return qel::kx::utility::utf16_to_wide(std::u16string(value->GetString(), value->GetStringLength()));
}

// Changes ASCII letters only, which covers hex digits. check_file compares digests exactly, so the
// recorded MD5 needs the same case as the computed one.
std::wstring upper(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

// The part of the URL after its last "/" or "\" (a query string included).
std::wstring file_name_of(const std::wstring& url) {
    // For "a/b.zip?x=1" this gives "b.zip?x=1"; text without a separator is returned whole.
    const size_t slash = url.find_last_of(L"/\\");
    return slash == std::wstring::npos ? url : url.substr(slash + 1);
}

patch_info make_patch(const std::wstring& url, const std::wstring& md5, int32_t size,
                      const std::wstring& update_folder) {
    // The name is appended directly, so update_folder must end with a separator.
    return patch_info{update_folder + file_name_of(url), url, upper(md5), static_cast<double>(size)};
}

// Puts `patch` of `version` among the chosen files, in place of a file of the same name (both
// would be downloaded to one path).
void choose(update_choice& out, const std::wstring& version, patch_info patch) {
    const std::u16string name = qel::kx::utility::wide_to_utf16(file_name_of(patch.url));
    // The map key holds the version too, so the same file name under two versions would make two
    // entries; the erase leaves just the later one.
    std::erase_if(out.files, [&](const auto& chosen) { return chosen.first.name == name; });
    out.files[patch_order{qel::kx::utility::parse_version(version), name}] = std::move(patch);
}

// The top-level file described by "<prefix>_url", "<prefix>_md5" and "<prefix>_size"; the
// missing key is logged under `log_prefix`.
std::optional<patch_info> top_level_file(const json_value& config, const std::string& prefix,
                                         const wchar_t* log_prefix, const std::wstring& update_folder) {
    const std::string url = prefix + "_url", md5 = prefix + "_md5", size = prefix + "_size";
    // Both text keys are checked before text_of reads them, and the first missing one ends the
    // search.
    for (const std::string* key : {&url, &md5}) {
        if (!is_string(config, key->c_str())) {
            update_log(L"%ls config have not %s!", log_prefix, key->c_str());
            return std::nullopt;
        }
    }
    if (!is_int(config, size.c_str())) {
        update_log(L"%ls config have not %s!", log_prefix, size.c_str());
        return std::nullopt;
    }
    return make_patch(text_of(config, url.c_str()), text_of(config, md5.c_str()),
                      member(config, size.c_str())->GetInt(), update_folder);
}

constexpr const wchar_t* parse_prefix = L"dlg_download_patch::parse_update_config";

// Replaces every chosen file by the one file of `prefix`, unless a style at least `style` is chosen.
bool use_single_file(const json_value& config, const char* prefix, int32_t style,
                     const std::wstring& update_folder, update_choice& out) {
    // Keeps the style from falling: once an installation (2) is chosen, a later entry asking for a
    // full patch (1) changes nothing and still counts as success.
    if (out.update_style >= style) return true;
    out.files.clear();
    std::optional<patch_info> file = top_level_file(config, prefix, parse_prefix, update_folder);
    if (!file) return false;
    // Assigned, not added: the patches counted so far have just been dropped from the set. When
    // the file's keys are missing the set is already empty, and the caller gives up on the whole
    // choice.
    out.total_size = file->size;
    choose(out, out.target_version, std::move(*file));
    out.update_style = style;
    return true;
}

bool use_full_patch(const json_value& config, const std::wstring& folder, update_choice& out) {
    // Noted before the switch, so update_self is forced to 1 only when this call really changes
    // from single patches to the full patch.
    const bool chosen_before = out.update_style >= 1;
    if (!use_single_file(config, "full_patch", 1, folder, out)) return false;
    if (!chosen_before) out.update_self = 1;
    return true;
}

bool use_installation(const json_value& config, const std::wstring& folder, update_choice& out) {
    return use_single_file(config, "installation", 2, folder, out);
}

}  // namespace

// `out` must arrive fresh, because its style is read and its size is added to. When no listed
// version is newer than the local one, the result is true with no files chosen. After false, `out`
// may be partly filled and should not be used.
bool choose_update_files(const std::string& bytes, const std::wstring& local_version,
                         const std::wstring& update_folder, update_choice& out) {
    std::u16string text;
    text.reserve(bytes.size());
    // Each byte becomes one character of the same value. The step through unsigned char matters
    // for bytes above 0x7F: 0xE9 stays 0x00E9 instead of being sign-extended to 0xFFE9.
    for (char byte : bytes) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    update_log(L"%ls config is below:\r\n%ls\r\n", parse_prefix,
               qel::kx::utility::utf16_to_wide(text).c_str());
    json_document config;
    // A zero character would end the text early: such a file is not JSON.
    if (text.find(u'\0') == std::u16string::npos) winport::json::parse(config, text.c_str());
    if (text.find(u'\0') != std::u16string::npos || config.HasParseError() || !config.IsObject()) {
        update_log(L"%ls parse failed!", parse_prefix);
        return false;
    }
    if (!is_string(config, "target_version")) {
        update_log(L"%ls config have not target_version!", parse_prefix);
        return false;
    }
    out.target_version = text_of(config, "target_version");
    if (!is_int(config, "max_incr_patch")) {
        update_log(L"%ls config have not max_incr_patch!", parse_prefix);
        return false;
    }
    out.max_incr_patch = member(config, "max_incr_patch")->GetInt();
    const json_value* list = member(config, "version_list");
    if (!list || !list->IsArray()) {
        update_log(L"%ls config have not version_list!", parse_prefix);
        return false;
    }
    if (list->Empty()) {
        update_log(L"%ls size of version_list is 0!", parse_prefix);
        return false;
    }
    int32_t special_wanted = 0;
    for (const json_value& entry : list->GetArray()) {
        // An incomplete entry is skipped, not fatal. The patch fields are required even of an
        // entry whose style makes them unused.
        if (!entry.IsObject() || !is_string(entry, "version") || !is_string(entry, "patch_url") ||
            !is_string(entry, "patch_md5") || !is_int(entry, "update_style") ||
            !is_int(entry, "patch_size")) {
            update_log(L"%ls patch info lack!", parse_prefix);
            continue;
        }
        const std::wstring version = text_of(entry, "version");
        update_log(L"%ls this_version = %ls, cur_version = %ls!", parse_prefix, version.c_str(),
                   local_version.c_str());
        if (!qel::kx::utility::version_below(local_version, version)) continue;
        // The first non-zero value among the newer entries wins, for update_self and
        // update_special alike.
        if (is_int(entry, "update_self") && out.update_self == 0)
            out.update_self = member(entry, "update_self")->GetInt();
        if (is_int(entry, "update_special") && special_wanted == 0)
            special_wanted = member(entry, "update_special")->GetInt();
        const int32_t style = member(entry, "update_style")->GetInt();
        if (style == 1 && !use_full_patch(config, update_folder, out)) return false;
        if (style == 2 && !use_installation(config, update_folder, out)) return false;
        // Reads the style of the whole choice, not of this entry: after one entry has switched to
        // a single file, later entries add no patches.
        if (out.update_style == 0) {
            patch_info patch = make_patch(text_of(entry, "patch_url"), text_of(entry, "patch_md5"),
                                          member(entry, "patch_size")->GetInt(), update_folder);
            out.total_size += patch.size;
            choose(out, version, std::move(patch));
        }
    }
    // With max_incr_patch 3, four chosen patches are replaced by the full patch, while three are
    // kept. The cast turns a negative limit into a very large one, so it never forces the switch.
    if (out.files.size() > static_cast<uint32_t>(out.max_incr_patch) &&
        !use_full_patch(config, update_folder, out))
        return false;
    if (special_wanted != 0) {
        update_log(L"is_need_update_special = %d", special_wanted);
        // Comes after the last possible switch to a single file, since that switch overwrites
        // total_size and would lose the size added here.
        out.special =
            top_level_file(config, "special_op", L"dlg_download_patch::parse_update_config()", update_folder);
        if (!out.special) return false;
        out.total_size += out.special->size;
    }
    return true;
}

}  // namespace ferlo
