/*
 * Runs tables of command lines through get_url_param and parse_start_mode, both of which work on
 * plain text alone.
 */
#include "ferlo_host/command_line.h"

#include <gtest/gtest.h>

using namespace ferlo;

// The key is found as text, not as a whole parameter name, so in barcode=5&code=7 the key code
// gives 5. A key without its own = gives an empty value if a later parameter has one.
TEST(CommandLine, UrlParameterIsTheFirstOccurrenceOfTheKeyText) {
    const struct {
        const wchar_t* text;
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {
        {L"Ferlo:forceout?code=7&device=3", L"code", L"7"},
        {L"Ferlo:forceout?device=3&code=7", L"code", L"7"},
        {L"x?barcode=5&code=7", L"code", L"5"},
        {L"x?code&device", L"code", L"code"},
        {L"x?code&device=3", L"code", L""},
        {L"x?device=3", L"code", L""},
        {L"a=1", L"a", L"1"},
    };
    for (const auto& c : cases) EXPECT_EQ(get_url_param(c.text, c.key), c.value) << c.text;
}

// The form is matched with its case, so ferlo:LOGOUT? is a normal start. Numbers that are absent
// stay 0, and the last row reads back what relaunch_forceout wrote.
TEST(CommandLine, RelaunchFormsAreComparedBeforeTheQuery) {
    const struct {
        std::vector<std::wstring> arguments;
        start_mode::kind_t kind;
        int32_t code;
        int32_t device;
    } cases[] = {
        {{}, start_mode::normal, 0, 0},
        {{L"-autorun"}, start_mode::normal, 0, 0},
        {{L"Ferlo:logout?"}, start_mode::logout, 0, 0},
        {{L"Ferlo:logout"}, start_mode::logout, 0, 0},
        {{L"ferlo:LOGOUT?"}, start_mode::normal, 0, 0},
        {{L"Ferlo:forceout?device=3&code=7"}, start_mode::forceout, 7, 3},
        {{L"Ferlo:forceout"}, start_mode::forceout, 0, 0},
        {{relaunch_forceout(12, 2)}, start_mode::forceout, 12, 2},
    };
    for (const auto& c : cases) {
        const start_mode mode = parse_start_mode(c.arguments);
        EXPECT_EQ(mode.kind, c.kind);
        EXPECT_EQ(mode.code, c.code);
        EXPECT_EQ(mode.device, c.device);
    }
}
