#pragma once

// Reads that keep a local copy in the contacts database: they answer from it when it holds a
// complete answer, store a server's 200 with its delivery, and have synchronous Block forms that
// read the copy only and leave its refresh to a request started in the background.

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
//   answerLocally()        on the worker, before anything is sent: the complete answer the store
//                          holds, or null to ask the service; it is delivered with 200 and an
//                          empty text, and nothing is sent, stored or logged as completed;
//   afterLocalAnswer()     once a local answer was delivered: what it starts besides (a
//                          background refresh of the parts it found stale);
//   storeReply(reply)      after a 200: the reply into the store, committed when it returns;
//                          true when stored and committed;
//   announceStored(reply)  only after storeReply returned true: what the application's sync
//                          handler is told (a background refresh's only news);
//   replyRecord(reply)     the record a reply gives the caller: by default the row's, made by
//                          ServiceRequest::recordOf; a class whose calls deliver one of several
//                          records chooses it here.
// The server's record is delivered whatever the code (an inner request delivers nothing), after
// the store and its announcement; a row with `storesAfterDelivery` (true) stores once the
// callback has returned, so a caller reading the store in its callback still sees the old rows.
// A Block form reads the store on the caller's thread, sets its record's state with
// blockStateOf and, unless it is current, starts `refresh<Self>(arguments...)`.
template <class Row>
class LocalFirstRequest : public ServiceRequest<Row> {
    using Base = ServiceRequest<Row>;

public:
    using typename Base::Reply;
    using Record = typename Row::Record;
    using Answer = std::shared_ptr<result::BaseResult>;

    void onServiceThread() override {
        auto record = answerLocally();
        if (!record) return Base::onServiceThread();
        record->resultcode = RESULT_SUCCESS;
        manager::handlerMgr.callback(this->getReqid(), std::move(record));
        afterLocalAnswer();
    }

    void onCompleted(Reply& completed) override {
        this->logCompleted(completed);
        if constexpr (requires { Row::storesAfterDelivery; }) {
            static_assert(Row::storesAfterDelivery);
            deliverReply(completed);
            keep(completed);
        } else {
            keep(completed);
            deliverReply(completed);
        }
    }

protected:
    virtual Answer answerLocally() { return nullptr; }
    virtual void afterLocalAnswer() {}
    virtual bool storeReply(const Reply& reply) = 0;
    virtual void announceStored(const Reply&) {}
    virtual Answer replyRecord(const Reply& reply) { return Base::recordOf(reply); }

    // The background refresh of a Block read: a request of class `Self` without a callback, so
    // it only stores and announces; an identical one already running is joined.
    template <class Self, class... Params>
    static void refresh(const Params&... params) {
        manager::serviceCenterMgr.doServiceNoCB<Self>(params...);
    }

private:
    void keep(const Reply& completed) {
        if (completed.resultcode == RESULT_SUCCESS && storeReply(completed)) announceStored(completed);
    }

    void deliverReply(const Reply& completed) {
        manager::handlerMgr.callback(this->getReqid(), replyRecord(completed));
    }
};

}  // namespace parlo::service
