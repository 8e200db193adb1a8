#include <cinttypes>
#include <cstdio>

#include "parlo_core/utils.h"

namespace parlo::common {
namespace {

// "[" then every element followed by ", " (the last one too), then "]": the form the SDK's log
// readers know, so an empty container is "[]" and one element "[7, ]".
template <class Container, class ElementText>
std::string render(const Container& elements, ElementText elementText) {
    std::string text = "[";
    for (const auto& element : elements) {
        text += elementText(element);
        text += ", ";
    }
    text += "]";
    return text;
}

std::string unsignedText(uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%" PRIu32, value);
    return digits;
}

std::string signedText(int32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%" PRId32, value);
    return digits;
}

const std::string& bytesAsTheyAre(const std::string& text) {
    return text;
}

}  // namespace

std::string Utils::listToString(const std::list<uint32_t>& values) {
    return render(values, unsignedText);
}

std::string Utils::listToString(const std::list<std::wstring>& values) {
    return render(values, [](const std::wstring& text) { return toUTF8(text); });
}

std::string Utils::setToString(const std::set<int32_t>& values) {
    return render(values, signedText);
}

std::string Utils::vectorToString(const std::vector<int32_t>& values) {
    return render(values, signedText);
}

std::string Utils::vectorToString(const std::vector<std::string>& values) {
    return render(values, bytesAsTheyAre);
}

}  // namespace parlo::common
