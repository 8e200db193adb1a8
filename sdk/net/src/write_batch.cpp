#include "parlo_net/write_batch.h"

#include <exception>

#include "parlo_core/log.h"

namespace parlo::network {
namespace {

thread_local WriteBatch* openBatch = nullptr;

void runGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        PARLO_LOGE << "std::exception " << e.what();
    } catch (...) {
        PARLO_LOGE << "unknown exception";
    }
}

}  // namespace

WriteBatch::WriteBatch(std::unique_ptr<BatchWrite> write)
    : write_(std::move(write)), opened_(Clock::now()), outer_(openBatch) {
    openBatch = this;
}

WriteBatch::~WriteBatch() {
    // A step's own completions report after the commit like the others.
    for (std::size_t i = 0; i < closingSteps_.size(); ++i) runGuarded(closingSteps_[i].second);
    const bool stored = !write_ || write_->commit();
    write_.reset();
    if (!stored)
        PARLO_LOGE << "write batch commit failed, its " << reports_.size()
                   << " reports tell of no row stored";
    // Reports run with the batch gone: whatever they start writes and reports on its own.
    openBatch = outer_;
    for (const auto& report : reports_) runGuarded([&report, stored] { report(stored); });
}

void beforeWriteBatchEnds(const void* key, std::function<void()> step) {
    // A batch without a write of its own has each completion write alone: so does the step.
    if (!openBatch || !openBatch->write_) {
        runGuarded(step);
        return;
    }
    auto& steps = openBatch->closingSteps_;
    for (const auto& [asked, unused] : steps)
        if (asked == key) return;
    steps.emplace_back(key, std::move(step));
}

void awaitReplyInWriteBatch() {
    if (openBatch) openBatch->replyAwaited_ = true;
}

void afterWriteBatch(WriteBatch::Report report) {
    if (openBatch)
        openBatch->reports_.push_back(std::move(report));
    else
        report(true);
}

}  // namespace parlo::network
