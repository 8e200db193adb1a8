// Calls that reach the SDK before it was ever started (as the bridge's unit tests make them):
// each is answered with the disabled-module error, and a process that ends while an answer is
// still being delivered ends cleanly: the SDK's pool stops before the program's objects go.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <thread>
#include <unistd.h>

#include "interface/log_interface.h"
#include "interface/pub/iimfriend.h"
#include "interface/pub/iimuser.h"
#include "parlo/service/user.h"
#include "parlo/types/user.h"
#include "svcbridge/facades.h"

namespace svcbridge_test {
namespace {

// What the child process reports through its exit code.
enum ChildExit { clean = 0, answeredAfterExit = 3, wrongAnswer = 4, noAnswer = 5 };

constexpr int disabledModule = 60001;

std::atomic<bool> programObjectsGone{false};
std::atomic<bool> answerEntered{false};
std::atomic<int> answerCode{0};

// One of the program's objects, built before any SDK call, as the bridge's own are.
struct ProgramObject {
    ~ProgramObject() { programObjectsGone = true; }
} programObject;

// Polls (1 ms steps) until `done` or `limit`; true when done.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    for (auto waited = std::chrono::milliseconds(0); waited < limit; waited += std::chrono::milliseconds(1)) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Holds the answer until the program's objects are gone (or long enough that they would be),
// so the process ends while the SDK is still delivering it.
void heldAnswer(uint32_t, std::shared_ptr<parlo::service::result::PublicInfoResult> result) {
    answerCode = result ? result->resultcode : -1;
    answerEntered = true;
    if (waitFor([] { return programObjectsGone.load(); }, std::chrono::milliseconds(300)))
        _exit(answeredAfterExit);
}

template <class Facade>
Facade& facade(const wchar_t* name) {
    void* found = nullptr;
    EXPECT_TRUE(qel::pub::FindFacade(&found, name));
    return *static_cast<Facade*>(found);
}

// The bridge's calls whose answers came back into destroyed objects at the end of the process.
void callThroughTheBridge() {
    auto& user = facade<qel::pub::IImUser>(L"IImUser");
    user.GetPublicInfo(6);
    qel::pub::IPubUserInfo* made = nullptr;
    if (user.CreateUserInfo(&made)) {
        user.EditUserInfo(made);
        made->release();
    }
    std::list<parlo::types::FriendGroup> groups(2);
    groups.front().groupId = 11;
    facade<qel::pub::IImFriend>(L"IImFriend").SortFriendGroup(groups);
}

void callAndEndWhileAnswering() {
    // The bridge's log exists before its first SDK call, as in the module, which binds it at load.
    log_interface::instance();
    callThroughTheBridge();
    if (parlo::service::User::GetPublicInfo(7, heldAnswer) == 0) _exit(noAnswer);
    if (!waitFor([] { return answerEntered.load(); }, std::chrono::seconds(5))) _exit(noAnswer);
    if (answerCode != disabledModule) _exit(wrongAnswer);
    std::exit(clean);
}

TEST(SdkNotStarted, AnswersTheDisabledModuleAndEndsCleanlyWhileAnAnswerIsUnderWay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(callAndEndWhileAnswering(), testing::ExitedWithCode(clean), "");
}

}  // namespace
}  // namespace svcbridge_test
