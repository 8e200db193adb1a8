#pragma once

// Reads that keep a local copy in the contacts database: they answer from it when it holds a
// complete answer, store a server's 200 before delivering it, and have synchronous Block forms
// that read the copy only and leave its refresh to a request started in the background.

#include <cstdint>
#include <memory>

#include "parlo_clients/service_request.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

// What a Block read found in the local store, as its record's `state` tells the caller.
enum BlockState : std::uint32_t {
    blockCurrent = 1,  // found and current: nothing else done
    blockStale = 2,    // found but not current (or the module not yet synchronised): refreshed
    blockMissing = 3,  // nothing found: refreshed
};

constexpr std::uint32_t blockStateOf(bool found, bool current) {
    return !found ? blockMissing : current ? blockCurrent : blockStale;
}

// The common shape of a request with a local copy, over a row of ServiceRequest:
//   answerLocally(record)  on the worker, before anything is sent: true when the store filled a
//                          complete answer; it is then delivered with 200 and an empty text, and
//                          nothing is sent, stored or logged as completed;
//   storeReply(reply)      after a 200: the reply into the store, committed when it returns;
//                          true when stored and committed;
//   announceStored()       only after storeReply returned true, before delivery: what the
//                          application's sync handler is told (a background refresh's only
//                          news);
// then the server's record is delivered whatever the code (an inner request delivers nothing).
// A Block form reads the store on the caller's thread, sets its record's state with
// blockStateOf and, unless it is current, starts `refresh<Self>(arguments...)`.
template <class Row>
class LocalFirstRequest : public ServiceRequest<Row> {
    using Base = ServiceRequest<Row>;

public:
    using typename Base::Reply;
    using Record = typename Row::Record;

    void onServiceThread() override {
        auto record = std::make_shared<Record>();
        if (!answerLocally(*record)) return Base::onServiceThread();
        record->resultcode = RESULT_SUCCESS;
        manager::handlerMgr.callback(this->getReqid(), std::move(record));
    }

    void onCompleted(Reply& completed) override {
        this->logCompleted(completed);
        if (completed.resultcode == RESULT_SUCCESS && storeReply(completed)) announceStored();
        this->deliver(completed);
    }

protected:
    virtual bool answerLocally(Record&) { return false; }
    virtual bool storeReply(const Reply& reply) = 0;
    virtual void announceStored() {}

    // The background refresh of a Block read: a request of class `Self` without a callback, so
    // it only stores and announces; an identical one already running is joined.
    template <class Self, class... Params>
    static void refresh(const Params&... params) {
        manager::serviceCenterMgr.doServiceNoCB<Self>(params...);
    }
};

}  // namespace parlo::service
