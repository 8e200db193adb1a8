/*
 * Checks that the HTML and rich text formats get distinct non-zero ids, and that registering the
 * same names through the toolkit gives those ids back, since a name registered twice keeps its id.
 */
#include "talkpane/clipboard_formats.h"

#include <gtest/gtest.h>
#include <uilib/clipboard.h>

namespace {

using namespace qel::talkpane;

TEST(ClipboardFormats, RegisteredUnderTheirSystemNames) {
    EXPECT_NE(html_clipboard_format(), 0u);
    EXPECT_NE(rich_text_clipboard_format(), 0u);
    EXPECT_NE(html_clipboard_format(), rich_text_clipboard_format());
    EXPECT_EQ(html_clipboard_format(), UiLib::RegisterClipboardFormat(L"HTML Format"))
        << "the toolkit's clipboard code knows the format by the same id";
    EXPECT_EQ(rich_text_clipboard_format(), UiLib::RegisterClipboardFormat(L"Rich Text Format"));
}

}  // namespace
