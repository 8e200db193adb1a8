#pragma once

#include <gtest/gtest.h>
#include <memory>

#include "composer_support.h"
#include "talkpane/composer_elements.h"
#include "talkpane/packets.h"

// The packet's font fields come from the box's font and colour in logical pixels, whatever the
// display's scale.
inline void expect_font_fields_of_the_box() {
    composer_test::ComposerWindow box;
    auto packet = std::make_shared<qel::talkpane::packet_message>();
    const long length = box.edit->GetTextLength();
    qel::talkpane::build_message_elements(box.edit, box.edit->GetIRichEditOle(),
                                          box.edit->GetTextRange(0, length), length, packet);
    EXPECT_EQ(packet->FontName, L"WenQuanYi Micro Hei");
    EXPECT_EQ(packet->FontSize, 16);
    EXPECT_TRUE(packet->Bold);
    EXPECT_FALSE(packet->Italic);
    EXPECT_FALSE(packet->Underline);
    EXPECT_EQ(static_cast<uint32_t>(packet->FontColor), 0xFF123456u);
    EXPECT_TRUE(packet->Elements.empty()) << "an empty box gives no element";
}
