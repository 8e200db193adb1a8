#include "recstore/databases.h"

#include <shared_mutex>

#include "recstore/write_thread.h"

namespace recstore {
namespace {

struct thread_registry {
    std::shared_mutex lock;
    write_thread* threads[3] = {};
};

thread_registry& registry() {
    static thread_registry instance;
    return instance;
}

}  // namespace

database_handles& databases() {
    static database_handles handles;
    return handles;
}

void attach_write_threads(write_thread* user, write_thread* enterprise, write_thread* business) {
    std::unique_lock guard(registry().lock);
    registry().threads[static_cast<int>(write_queue::user)] = user;
    registry().threads[static_cast<int>(write_queue::enterprise)] = enterprise;
    registry().threads[static_cast<int>(write_queue::business)] = business;
}

void detach_write_threads() {
    attach_write_threads(nullptr, nullptr, nullptr);
}

bool post_write(write_queue queue, std::unique_ptr<qel::data::thrd_data_t> item) {
    // Held while posting, so the module object cannot stop the thread between the look-up and
    // the post: an accepted item always reaches the thread's last batch.
    std::shared_lock guard(registry().lock);
    write_thread* thread = registry().threads[static_cast<int>(queue)];
    return thread && thread->post(std::move(item));
}

}  // namespace recstore
