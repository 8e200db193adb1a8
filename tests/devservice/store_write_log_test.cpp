// The file store's log of pending writes: rows a killed service logged are in the store at its
// next open, once, whether or not its database had taken them; a record the kill cut short goes,
// and the rows logged after the next open are kept again.
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lone_fork.h"
#include "peers/loopback/service_store.h"
#include "temp_folder.h"

namespace loopback_test {
namespace {

using loopback::ServiceStore;
using loopback::StoreRow;

StoreRow row(const std::string& key) {
    return {"message", key, "u:1:2", "body of " + key};
}

std::vector<std::string> stored(const ServiceStore& store) {
    return store.list_bytes("message", std::string("u:1:2"));
}

// Runs `work` on the store at `file` in a child process that is then killed, as a service is.
void inKilledService(const std::string& file, const std::function<void(ServiceStore&)>& work) {
    std::string refusal;
    const pid_t child = lone_fork::fork_alone(refusal);
    ASSERT_GE(child, 0) << refusal;
    if (child == 0) {
        std::string error;
        const auto store = ServiceStore::open(file, error);
        if (store) work(*store);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Leaves the last `cut` bytes of the logged records unwritten, as a kill in the middle of writing
// them does: the log's room after its records holds zeros, and so do they.
void tearLastRecord(const std::string& log, std::size_t cut) {
    std::fstream file(log, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t end = bytes.find_last_not_of('\0') + 1;
    ASSERT_GE(end, cut);
    file.seekp(static_cast<std::streamoff>(end - cut));
    file.write(std::string(cut, '\0').data(), static_cast<std::streamsize>(cut));
    ASSERT_TRUE(file.good());
}

TEST(StoreWriteLog, RowsLoggedByAKilledServiceAreStoredOnceAtTheNextOpen) {
    const struct {
        const char* name;
        bool applied;  // the database took them before the kill
        std::size_t cut;  // bytes cut from the log's end after the kill
        std::vector<std::string> kept;
    } cases[] = {{"logged only", false, 0, {"body of a", "body of b"}},
                 {"applied, log not yet emptied", true, 0, {"body of a", "body of b"}},
                 {"the last record cut short", false, 5, {"body of a"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = (folder.path() / "devservice.db").string();
        inKilledService(file, [&](ServiceStore& store) {
            ASSERT_TRUE(store.put_logged({row("a")}));
            ASSERT_TRUE(store.put_logged({row("b")}));
            if (c.applied) store.apply_logged();
        });
        tearLastRecord(file + "-pending", c.cut);
        std::string error;
        {
            const auto store = ServiceStore::open(file, error);
            ASSERT_TRUE(store) << error;
            EXPECT_EQ(stored(*store), c.kept);
        }
        // Opened again, nothing comes twice, and what is logged now is kept like the rest.
        inKilledService(file, [](ServiceStore& store) { ASSERT_TRUE(store.put_logged({row("c")})); });
        const auto store = ServiceStore::open(file, error);
        ASSERT_TRUE(store) << error;
        auto expected = c.kept;
        expected.push_back("body of c");
        EXPECT_EQ(stored(*store), expected);
    }
}

// A write larger than the log's first room, and the writes after it, are kept like the others;
// once the database holds them the log is back to its first room and takes writes again.
TEST(StoreWriteLog, AWriteLargerThanTheLogsRoomIsKeptLikeTheOthers) {
    TempFolder folder;
    const std::string file = (folder.path() / "devservice.db").string();
    const StoreRow large{"message", "large", "u:1:2", std::string(3 * 1024 * 1024, 'x')};
    inKilledService(file, [&](ServiceStore& store) {
        ASSERT_TRUE(store.put_logged({row("a")}));
        ASSERT_TRUE(store.put_logged({large}));
        ASSERT_TRUE(store.put_logged({row("b")}));
    });
    const std::vector<std::string> kept{"body of a", large.body, "body of b"};
    std::string error;
    {
        const auto store = ServiceStore::open(file, error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(stored(*store), kept);
    }
    inKilledService(file, [&](ServiceStore& store) {
        ASSERT_TRUE(store.put_logged({large}));
        store.apply_logged();
        ASSERT_TRUE(store.put_logged({row("c")}));
    });
    const auto store = ServiceStore::open(file, error);
    ASSERT_TRUE(store) << error;
    auto expected = kept;
    expected.push_back(large.body);
    expected.push_back("body of c");
    EXPECT_EQ(stored(*store), expected);
}

// A second store on the file while the first runs (a test reading what the service stored) takes
// no part in the first one's log: it neither applies those rows a second time nor empties the
// log under it, and what it writes goes to the database at once.
TEST(StoreWriteLog, ASecondStoreOnTheFileLeavesTheFirstOnesLogAlone) {
    TempFolder folder;
    const std::string file = (folder.path() / "devservice.db").string();
    std::string error;
    const auto first = ServiceStore::open(file, error);
    ASSERT_TRUE(first) << error;
    ASSERT_TRUE(first->put_logged({row("a")}));
    {
        const auto second = ServiceStore::open(file, error);
        ASSERT_TRUE(second) << error;
        EXPECT_TRUE(stored(*second).empty());
        ASSERT_TRUE(second->put_logged({row("b")}));
        first->apply_logged();
        EXPECT_EQ(stored(*second), (std::vector<std::string>{"body of b", "body of a"}));
    }
    EXPECT_EQ(stored(*first), (std::vector<std::string>{"body of b", "body of a"}));
}

}  // namespace
}  // namespace loopback_test
