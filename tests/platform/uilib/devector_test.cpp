// The toolkit's vector with room at both ends (the children of a container): against a plain
// vector through inserts, runs, moves and erases at every part of the list, and the elements it moves,
// which stay those of the shorter side at any length.
#include <gtest/gtest.h>
#include <random>
#include <uilib/devector.h>
#include <vector>

using UiLib::Devector;

TEST(Devector, InsertsRunsMovesAndErasesAnywhereKeepTheOrderOfAPlainVector) {
    Devector<int> kept;
    std::vector<int> plain;
    std::mt19937 random(7);
    int next = 0;
    for (int step = 0; step < 4000; ++step) {
        const size_t at = plain.empty() ? 0 : random() % (plain.size() + 1);
        const auto kept_at = kept.begin() + static_cast<std::ptrdiff_t>(at);
        const auto plain_at = plain.begin() + static_cast<std::ptrdiff_t>(at);
        switch (random() % 7) {
            case 0:
            case 1:
                kept.insert(kept_at, next);
                plain.insert(plain_at, next++);
                break;
            case 2: {
                const std::vector<int> run{next, next + 1, next + 2};
                next += 3;
                kept.insert(kept_at, run.begin(), run.end());
                plain.insert(plain_at, run.begin(), run.end());
                break;
            }
            case 3:
                kept.insert_n(kept_at, 2, next);
                plain.insert(plain_at, 2, next++);
                break;
            case 4:
                if (at < plain.size()) {
                    kept.erase(kept_at);
                    plain.erase(plain_at);
                }
                break;
            case 5:
                if (at < plain.size()) {
                    // A move shifts the elements between the two places, and counts them.
                    const size_t to = random() % plain.size();
                    const size_t before = kept.moved();
                    kept.move(at, to);
                    const int moved = plain[at];
                    plain.erase(plain_at);
                    plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(to), moved);
                    ASSERT_EQ(kept.moved() - before, (at < to ? to - at : at - to) + 1) << "step " << step;
                }
                break;
            default: {
                const size_t to = std::min(plain.size(), at + random() % 4);
                kept.erase(kept_at, kept.begin() + static_cast<std::ptrdiff_t>(to));
                plain.erase(plain_at, plain.begin() + static_cast<std::ptrdiff_t>(to));
                break;
            }
        }
        ASSERT_TRUE(kept == plain) << "step " << step;
    }
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(kept.front(), plain.front());
    EXPECT_EQ(kept.back(), plain.back());
    EXPECT_EQ(kept[plain.size() / 2], plain[plain.size() / 2]);
    kept.clear();
    EXPECT_TRUE(kept.empty());
    kept.push_back(1);
    EXPECT_TRUE(kept == std::vector<int>{1});
}

// Runs put in near the front and elements taken out there move the few elements before them:
// the same count at a thousand elements and at a hundred thousand, where a plain vector moves
// the whole list every time. (The first run at the front of a list grown at its end makes the
// room: one move of the list, counted below.)
TEST(Devector, WorkNearTheFrontMovesTheFewElementsBeforeItAtAnyLength) {
    const auto moved_by_pages = [](size_t length) {
        Devector<int> list;
        list.insert_n(list.end(), length, 0);
        const std::vector<int> page(200, 1);
        list.insert(list.begin() + 1, page.begin(), page.end());
        const size_t before = list.moved();
        for (int round = 0; round < 3; ++round) {
            list.insert(list.begin() + 1, page.begin(), page.end());
            list.erase(list.begin() + 2);
        }
        return list.moved() - before;
    };
    const size_t small = moved_by_pages(1000);
    const size_t large = moved_by_pages(100000);
    EXPECT_EQ(large, small) << "moved " << small << " at 1,000 elements, " << large << " at 100,000";
    // Each run moves the element before it, each erase the two before it.
    EXPECT_EQ(large, 3 * 3u);
}

// Growing, the room at the front is made as long as the list: putting elements in at the front
// one by one moves each element about once in all, at any length.
TEST(Devector, GrowingAtTheFrontMovesEachElementAboutOnce) {
    for (size_t length : {size_t{1000}, size_t{100000}}) {
        Devector<int> list;
        for (size_t i = 0; i < length; ++i) list.insert(list.begin(), static_cast<int>(i));
        EXPECT_LE(list.moved(), 2 * length) << length;
        EXPECT_EQ(list.front(), static_cast<int>(length - 1));
        EXPECT_EQ(list.back(), 0);
    }
}
