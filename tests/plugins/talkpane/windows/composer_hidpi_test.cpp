// The composer at 200 % (QT_SCALE_FACTOR=2, set before the application object exists).
#include <cstdlib>

#include "composer_font_check.h"
#include "face_support.h"

namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();

const auto* const kCatalogue = ::testing::AddGlobalTestEnvironment(new face_test::CatalogueEnvironment);

class ComposerAtDoubleScale : public UiTest {};

TEST_F(ComposerAtDoubleScale, FontFieldsStayInLogicalPixels) {
    ASSERT_TRUE(scaled);
    expect_font_fields_of_the_box();
}

TEST_F(ComposerAtDoubleScale, PickerGridIsDrawnAtTwiceTheDensity) {
    face_test::OpenPicker open;
    ASSERT_NE(open.picker, nullptr);
    EXPECT_EQ(uitest::grab(*open.picker).devicePixelRatio(), 2.0);
    // The offscreen screen is 400 x 300 logical pixels at this scale: the cells it shows.
    face_test::expect_grid_draws_the_first_98(open, {0, 5, 20, 50, 90});
}

}  // namespace
