// The composer at 200 % (QT_SCALE_FACTOR=2, set before the application object exists).
#include <cstdlib>

#include "composer_font_check.h"

namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();

class ComposerAtDoubleScale : public UiTest {};

TEST_F(ComposerAtDoubleScale, FontFieldsStayInLogicalPixels) {
    ASSERT_TRUE(scaled);
    expect_font_fields_of_the_box();
}

}  // namespace
