/*
 * Decides whether a file or folder may be sent in a conversation, and which question to ask before
 * a list of them goes out. check_path picks the folder or file rules by what is on disk, and the
 * first rule that fails gives the refusal. A refusal carries the section and key of a language
 * text, its arguments and the place to show it; language_text turns these into the final wording.
 * Nothing is sent or shown here.
 */
#include "talkpane/file_send_checks.h"

#include <uilib/language.h>

#include "talkpane/file_helpers.h"

namespace qel::talkpane::file_sending {

namespace {

constexpr const wchar_t* kFileSection = L"file_transfer";
constexpr const wchar_t* kTipSection = L"message_cef_ctrl";

verdict refused(shown_in place, const wchar_t* section, const wchar_t* key,
                std::vector<std::wstring> args = {}) {
    return verdict{false, place, section, key, std::move(args)};
}

verdict accepted() {
    verdict result;
    result.accepted = true;
    return result;
}

// The order decides which reason the user sees: an empty folder is reported as empty even in a
// chat that takes no folders. Only a single chat with direct transfer and a reachable peer gets
// past the chat rules.
verdict check_folder(const std::wstring& path, const conversation& chat) {
    const std::wstring name = get_file_name(path);
    if (is_folder_empty(path)) return refused(shown_in::tip_bar, kFileSection, L"file_null_folder", {name});
    std::wstring locked;
    if (find_locked_file(path, locked))
        return refused(shown_in::status_tip, kFileSection, L"file_used", {locked});
    if (chat.chat_type == e_tribe_chat)
        return refused(shown_in::tip_line, kTipSection, L"not_support_send_group_folder");
    if (chat.chat_type == e_d2d_chat)
        return refused(shown_in::tip_line, kTipSection, L"not_support_send_device_offline_folder");
    if (chat.chat_type == e_single_chat && !chat.direct_transfer)
        return refused(shown_in::tip_line, kTipSection, L"not_support_send_folder_here");
    if (chat.chat_type == e_single_chat && !chat.peer_reachable)
        return refused(shown_in::tip_line, kTipSection, L"not_support_send_offline_folder");
    return accepted();
}

verdict check_file(const std::wstring& path, const conversation& chat) {
    const std::wstring name = get_file_name(path);
    const int64_t size = get_file_size(path);
    if (size == 0) return refused(shown_in::tip_bar, kFileSection, L"file_null", {name});
    // A file that cannot be read cannot be sent: it would fail later with no word to the user.
    if (size < 0) return refused(shown_in::tip_line, kFileSection, L"file_unreadable", {name});
    // The limits are inclusive: a file of exactly kGroupFileLimit bytes passes. Device chats share
    // the group limit but have their own text.
    if (chat.chat_type == e_d2d_chat && size > kGroupFileLimit)
        return refused(shown_in::tip_line, kTipSection, L"send_device_file_size_too_big");
    if (chat.chat_type == e_tribe_chat && size > kGroupFileLimit)
        return refused(shown_in::tip_line, kTipSection, L"send_group_file_size_too_big",
                       {name, format_file_size(size)});
    // This limit comes from the conversation and applies only while the peer is unreachable; a
    // reachable peer in a single chat has no size limit here.
    if (chat.chat_type == e_single_chat && !chat.peer_reachable &&
        size > offline_limit_bytes(chat.offline_limit_mib))
        return refused(shown_in::tip_line, kFileSection, L"offline_size_limit",
                       {name, std::to_wstring(chat.offline_limit_mib)});
    return accepted();
}

}  // namespace

int64_t offline_limit_bytes(int32_t mebibytes) {
    // Widened before multiplying, because 2048 MiB is 2147483648 bytes, one more than a 32-bit int
    // can hold.
    return static_cast<int64_t>(mebibytes) * 1048576;
}

verdict check_path(const std::wstring& path, const conversation& chat) {
    if (path.empty()) return verdict{};
    if (is_file_locked(path))
        return refused(shown_in::status_tip, kFileSection, L"file_used",
                       {shorten_file_name(get_file_name(path))});
    return is_directory(path) ? check_folder(path, chat) : check_file(path, chat);
}

// Builds the confirmation question for a list but does not check the single paths; check_path does
// that. A plan returned without its key being set asks nothing.
list_plan plan_list(const std::vector<std::wstring>& paths, const conversation& chat) {
    list_plan plan;
    if (paths.size() > kMostPathsAtOnce) {
        plan.too_many = true;
        return plan;
    }
    std::wstring first_file;
    for (const auto& path : paths) {
        if (!is_directory(path)) {
            first_file = path;
            break;
        }
    }
    // A list of folders alone asks nothing, since the question has to name a file.
    if (first_file.empty() || !chat.confirm_offline) return plan;
    const bool group = chat.chat_type == e_tribe_chat;
    // An unreachable peer is not enough: the question comes only if the peer is also marked away.
    const bool offline = chat.chat_type == e_single_chat && !chat.peer_reachable && chat.peer_away;
    if (!group && !offline) return plan;
    const std::wstring name = get_file_name(first_file);
    if (paths.size() == 1) {
        plan.key = group ? L"msgbox_text_send_group_file" : L"msgbox_text_send_offline_file";
        plan.args =
            group ? std::vector<std::wstring>{name, chat.display_name} : std::vector<std::wstring>{name};
    } else {
        // The count includes folders. A folder followed by a.txt gives the name "a.txt" and the
        // count "2". The arguments are in the order in which fill_text uses them up.
        const std::wstring count = std::to_wstring(paths.size());
        plan.key = group ? L"msgbox_text_send_group_multi_file" : L"msgbox_text_send_offile_multi_file";
        plan.args = group ? std::vector<std::wstring>{name, count, chat.display_name}
                          : std::vector<std::wstring>{name, count};
    }
    return plan;
}

// Fills %s and %d alike, from left to right: "%s, %d files" with "a.txt" and "3" gives "a.txt, 3
// files". Places left over when the arguments run out stay as written. Inserted text is not
// scanned again, so a file name containing "%s" takes no argument.
std::wstring fill_text(const std::wstring& format, const std::vector<std::wstring>& args) {
    std::wstring text;
    std::size_t next = 0;
    for (std::size_t at = 0; at < format.size(); ++at) {
        const bool place = format[at] == L'%' && at + 1 < format.size() &&
                           (format[at + 1] == L's' || format[at + 1] == L'd') && next < args.size();
        if (place) {
            text += args[next++];
            ++at;
        } else {
            text += format[at];
        }
    }
    return text;
}

std::wstring language_text(const std::wstring& section, const std::wstring& key,
                           const std::vector<std::wstring>& args) {
    // The temporary string behind GetData lives until fill_text has returned, so the pointer must
    // not be kept beyond this expression.
    return fill_text(UiLib::CLanguageUI::GetString(section.c_str(), key.c_str()).GetData(), args);
}

}  // namespace qel::talkpane::file_sending
