/*
 * Checks text made for log lines: containers rendered in brackets, system error messages and
 * readable class names.
 */
#include <cerrno>
#include <gtest/gtest.h>

#include "parlo_core/utils.h"
#include "parlo_core/utils.h"

using parlo::common::Utils;

namespace log_text_sample {
// The virtual destructor makes the type polymorphic; without a virtual function, typeid(*body)
// would name Body instead of the object's real class.
struct Body {
    virtual ~Body() = default;
};
struct RichBody : Body {};
}  // namespace log_text_sample

TEST(ContainerText, EveryElementIsFollowedByTheSeparator) {
    // The separator follows the last element too, but an empty container gives just "[]". Narrow
    // strings keep an embedded NUL, while a wide one ends there: L"ab\0cd" gives "ab". The lowest
    // int is written as a subtraction because 2147483648 does not fit an int.
    const struct {
        std::string rendered;
        std::string expected;
    } cases[] = {
        {Utils::listToString(std::list<uint32_t>{1, 2}), "[1, 2, ]"},
        {Utils::listToString(std::list<uint32_t>{}), "[]"},
        {Utils::listToString(std::list<uint32_t>{4294967295u, 0}), "[4294967295, 0, ]"},
        {Utils::setToString({5, -1, 3, 5}), "[-1, 3, 5, ]"},
        {Utils::setToString({}), "[]"},
        {Utils::vectorToString(std::vector<int32_t>{-2, 10, -2147483647 - 1}), "[-2, 10, -2147483648, ]"},
        {Utils::vectorToString(std::vector<std::string>{"a", "", "b"}), "[a, , b, ]"},
        {Utils::vectorToString(std::vector<std::string>{std::string("x\0y", 3)}), std::string("[x\0y, ]", 7)},
        {Utils::listToString(std::list<std::wstring>{L"x", L"\u00fc"}), "[x, \xC3\xBC, ]"},
        {Utils::listToString(std::list<std::wstring>{std::wstring(L"ab\0cd", 5)}), "[ab, ]"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.rendered, c.expected);
}

TEST(SystemErrorText, IsTheErrnoTextWithoutALineBreak) {
    EXPECT_EQ(Utils::getSystemErrorText(ECONNREFUSED), "Connection refused");
    EXPECT_EQ(Utils::getSystemErrorText(EPIPE), "Broken pipe");
    // An unknown code must still show its number, or the log line would be useless.
    const std::string unknown = Utils::getSystemErrorText(99999);
    EXPECT_NE(unknown.find("99999"), std::string::npos) << unknown;
    EXPECT_EQ(unknown.find('\n'), std::string::npos);
}

TEST(DemangledName, NamesTheDynamicClassWithItsNamespaces) {
    const std::unique_ptr<log_text_sample::Body> body = std::make_unique<log_text_sample::RichBody>();
    EXPECT_EQ(parlo::common::Utils::demangle(typeid(*body).name()), "log_text_sample::RichBody");
    EXPECT_EQ(parlo::common::Utils::demangle(typeid(int).name()), "int");
}
