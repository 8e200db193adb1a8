#pragma once

// The record a reading request hands over, made from its reply: the code, the text and the row's
// payload conversion. Reads that keep a local copy store the reply first and deliver this after.

#include <memory>

#include "parlo_core/utils.h"

namespace parlo::service {

template <class Row>
std::shared_ptr<typename Row::Record> readRecord(const typename Row::Reply& reply) {
    auto record = std::make_shared<typename Row::Record>();
    record->resultcode = reply.resultcode;
    record->resultmsg = common::Utils::toUnicode(reply.resultmsg);
    Row::fill(*record, reply);
    return record;
}

}  // namespace parlo::service
