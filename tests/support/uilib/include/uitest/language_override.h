#pragma once

#include <filesystem>
#include <string>
#include <vector>

// While it lives, the toolkit's language is the Chinese texts of `root` with some texts replaced
// (a translation a test wants to try, such as one with stray printf conversions); afterwards
// `root` is the language folder again.
namespace uitest {

class LanguageOverride {
public:
    struct text {
        std::wstring group;
        std::wstring key;
        std::wstring value;
    };
    LanguageOverride(std::filesystem::path root, const std::vector<text>& texts);
    ~LanguageOverride();
    LanguageOverride(const LanguageOverride&) = delete;
    LanguageOverride& operator=(const LanguageOverride&) = delete;

private:
    std::filesystem::path root_;
    std::filesystem::path copy_;
};

}  // namespace uitest
