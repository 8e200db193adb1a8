// Edits of a cached group's texts while other threads read them: readers that hold the tribe
// manager's lock, as every reader of a cached record does, never see a text being written.
// Meant for the ThreadSanitizer build as much as for the plain one.

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "real_group_data.h"
#include "svcbridge/group_service_handler.h"

namespace svcbridge_test {
namespace {

using qel::pub::MakeParamList;
using H = qel::pub::GroupServiceHandler;

class GroupEditRace : public RealGroupData {};

TEST_F(GroupEditRace, EditsAndReadersOfOneCachedGroupDoNotRace) {
    constexpr uint32_t kGroup = 77;
    constexpr int kRounds = 300;
    cacheGroup(kGroup, 0);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread readers([&] {
        while (!done) {
            tribes()->lock();
            if (qel::glb::itribe_info* group = tribes()->find_tribe(kGroup)) {
                // Each text is whole: an edit never shows half written.
                for (qel::kx::istr* text : {group->tribe_name, group->tribe_bulletin, group->tribe_avatar}) {
                    const std::wstring seen = text->c_str();
                    EXPECT_TRUE(seen.empty() || seen.rfind(L"text of round ", 0) == 0);
                }
            }
            tribes()->unlock();
            ++reads;
        }
    });
    // The edits go on until the readers have read as often, so the two overlap.
    for (int round = 0; round < kRounds || reads < kRounds; ++round) {
        const std::wstring text = L"text of round " + std::to_wstring(round % kRounds);
        answer(&H::OnEditGroupName, MakeParamList(kGroup, text),
               withCode<parlo::service::result::BaseResult>(200));
        answer(&H::OnEditGroupBulletin, MakeParamList(kGroup, text),
               withCode<parlo::service::result::BaseResult>(200));
        answer(&H::OnEditGroupAvatar, MakeParamList(kGroup, text),
               withCode<parlo::service::result::BaseResult>(200));
    }
    done = true;
    readers.join();
    EXPECT_EQ(std::wstring(cached(kGroup)->tribe_name->c_str()).rfind(L"text of round ", 0), 0u);
}

}  // namespace
}  // namespace svcbridge_test
