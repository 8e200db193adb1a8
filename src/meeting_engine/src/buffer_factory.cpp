/*
 * Hands out reference-counted memory blocks and keeps a shared count of those alive. A new block
 * has one reference, which belongs to the caller; the release that drops the last one frees block
 * and data.
 */
#include <atomic>
#include <cstdlib>
#include <new>

#include "meeting_engine/buffer.h"

namespace qelconf {
namespace {

class CBufferBlock final : public IBuffer {
public:
    CBufferBlock(std::uint8_t* data, std::size_t size, std::shared_ptr<std::atomic<long>> live)
        : data_(data), size_(size), live_(std::move(live)) {
        ++*live_;
    }

    long add_ref() override { return ++references_; }
    long release() override {
        // The result is kept in a local because the members are gone after the delete.
        const long left = --references_;
        if (left == 0) delete this;
        return left;
    }
    std::uint8_t* data() override { return data_; }
    std::size_t size() const override { return size_; }

private:
    ~CBufferBlock() {
        std::free(data_);
        --*live_;
    }

    std::atomic<long> references_{1};
    std::uint8_t* data_;
    std::size_t size_;
    // Shared with the factory: a block may outlive it.
    std::shared_ptr<std::atomic<long>> live_;
};

}  // namespace

IBuffer* CBufferFactory::create(std::size_t size) {
    // malloc(0) may return null, which would look like a failure; the block still reports size 0.
    auto* data = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (!data) return nullptr;
    auto* block = new (std::nothrow) CBufferBlock(data, size, live_);
    // Without a block nothing owns the data yet, so it is freed by hand.
    if (!block) std::free(data);
    return block;
}

}  // namespace qelconf
