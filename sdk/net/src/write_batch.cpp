#include "parlo_net/write_batch.h"

#include <exception>

#include "parlo_core/log.h"

namespace parlo::network {
namespace {

thread_local WriteBatch* openBatch = nullptr;

}  // namespace

WriteBatch::WriteBatch(std::shared_ptr<void> transaction)
    : transaction_(std::move(transaction)), opened_(Clock::now()), outer_(openBatch) {
    openBatch = this;
}

WriteBatch::~WriteBatch() {
    transaction_.reset();
    // Reports run with the batch gone: whatever they start writes and reports on its own.
    openBatch = outer_;
    for (auto& report : reports_) {
        try {
            report();
        } catch (const std::exception& e) {
            PARLO_LOGE << "std::exception " << e.what();
        } catch (...) {
            PARLO_LOGE << "unknown exception";
        }
    }
}

void afterWriteBatch(std::function<void()> report) {
    if (openBatch)
        openBatch->reports_.push_back(std::move(report));
    else
        report();
}

}  // namespace parlo::network
