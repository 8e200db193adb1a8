// The file store's log of pending writes: rows a killed service logged are in the store at its
// next open, once, whether or not its database had taken them; a record the kill cut short goes,
// and the rows logged after the next open are kept again.
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
    const pid_t child = fork();
    ASSERT_GE(child, 0);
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
        const auto log = file + "-pending";
        std::filesystem::resize_file(log, std::filesystem::file_size(log) - c.cut);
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
