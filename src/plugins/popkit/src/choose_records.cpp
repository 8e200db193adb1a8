/*
 * Builds user records whose displayed id and name are cut to a maximum length, while the uncut key
 * is kept for comparing.
 */
#include "popkit/choose_records.h"

namespace qel::popkit {

std::wstring cut_text(const std::wstring& text, std::size_t chars) {
    return text.size() > chars ? text.substr(0, chars) : text;
}

choose_user_info choose_user_info::of_key(const std::wstring& key, const std::wstring& name,
                                          const std::wstring& face, int32_t type) {
    return {cut_text(key, kUserIdChars), cut_text(name, kUserNameChars), face, type, key};
}

}  // namespace qel::popkit
