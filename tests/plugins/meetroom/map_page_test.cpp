/*
 * Compares whole URLs from `map_page_url`: the map page's path is built from the program folder,
 * and the coordinates, address and title go encoded into the query.
 */
#include "map_page.h"

#include <gtest/gtest.h>

namespace {

using qel::meetroom::map_page_url;

TEST(MapPage, TheDirectorysTextsAndTheCoordinatesAreEncodedIntoTheQuery) {
    struct row {
        std::wstring folder;
        double latitude, longitude;
        std::wstring address, title, expected;
    };
    // Address and title are joined without a separator, Chinese as UTF-8 bytes; a bare & or #
    // would end the content early. The folder may lack its last separator.
    const row rows[] = {
        {L"/opt/mirvo/bin/", 23.1, 113.25, L"广州", L"A&B#C",
         L"file:///opt/mirvo/bin/../data/html/map.html?location=23%2E1,113%2E25"
         L"&content=%E5%B9%BF%E5%B7%9EA%26B%23C"},
        {L"/opt/mirvo/bin", -1.5, 0, L"", L"x=1&y",
         L"file:///opt/mirvo/bin/../data/html/map.html?location=%2D1%2E5,0&content=x%3D1%26y"},
        {L"C:\\mirvo\\bin\\", 0, 0, L"a b", L"",
         L"file:///C:/mirvo/bin/../data/html/map.html?location=0,0&content=a+b"},
    };
    for (const row& r : rows)
        EXPECT_EQ(map_page_url(r.folder, r.latitude, r.longitude, r.address, r.title), r.expected) << r.title;
}

}  // namespace
