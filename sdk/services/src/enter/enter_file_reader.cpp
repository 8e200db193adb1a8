#include "enter_file_reader.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <rpc/compact_protocol.h>
#include <thrift/TConfiguration.h>
#include <thrift/transport/TBufferTransports.h>

#include "parlo_core/log.h"
#include "parlo_net/inflate_exactly.h"
#include "parlo_net/pack_crypt.h"

namespace parlo::service::enter {
namespace {

constexpr const char* completion = "parlo::service::enter::DownloadEnterFileSearch::onCompleted";

// The file's bytes are read where they were inflated; the message size is the file's own length,
// so a file above the library's default bound decodes and no announced length outgrows the file.
void decodeInPlace(unsigned char* bytes, std::int32_t size, rpc_enter::EnterFileInfoSearch& file) {
    auto config = std::make_shared<apache::thrift::TConfiguration>(size);
    auto transport = std::make_shared<apache::thrift::transport::TMemoryBuffer>(
        bytes, static_cast<std::uint32_t>(size), apache::thrift::transport::TMemoryBuffer::OBSERVE, config);
    rpc::ReadLimits limits = rpc::kEnterpriseFileLimits;
    limits.max_string_bytes = std::min(limits.max_string_bytes, size);
    limits.max_container_elements = std::min(limits.max_container_elements, size);
    file.read(rpc::compact_protocol(transport, limits).get());
}

}  // namespace

EnterFileRead readEnterFile(const rpc_enter::DownloadEnterFileResult& reply, std::uint32_t reqid,
                            rpc_enter::EnterFileInfoSearch& file) {
    if (reply.size == 0) {
        PARLO_LOG_AS(log::error, completion) << "result buffer size is 0!!! reqid: " << reqid;
        return EnterFileRead::noFile;
    }
    if (reply.size < 0 || static_cast<std::uint32_t>(reply.size) > thrift::PackCrypt::maxUncompressedLength) {
        PARLO_LOG_AS(log::error, completion)
            << "enterprise file size refused. size: " << reply.size << ", reqid: " << reqid;
        return EnterFileRead::uncompressFailed;
    }
    network::Inflated inflated;
    try {
        inflated = network::inflateExactly(reinterpret_cast<const unsigned char*>(reply.result.data()),
                                           reply.result.size(), static_cast<std::uint32_t>(reply.size));
    } catch (const std::bad_alloc&) {
        PARLO_LOG_AS(log::error, completion)
            << "no memory for the enterprise file. size: " << reply.size << ", reqid: " << reqid;
        return EnterFileRead::uncompressFailed;
    }
    if (inflated.outcome == network::Inflated::Outcome::streamFailed) {
        PARLO_LOG_AS(log::error, completion)
            << "uncompress error. return code: " << inflated.zlibCode << ", reqid: " << reqid;
        return EnterFileRead::uncompressFailed;
    }
    // A file cut short would otherwise be decoded over padding, and one longer than announced
    // would lose its end: either way members or departments would silently be missing.
    if (inflated.outcome == network::Inflated::Outcome::sizeIncorrect) {
        PARLO_LOG_AS(log::error, completion)
            << "uncompress data size incorrect. size: " << reply.size << ", inflated: " << inflated.produced
            << (inflated.more ? " and more" : "") << ", reqid: " << reqid;
        return EnterFileRead::uncompressFailed;
    }
    try {
        decodeInPlace(inflated.bytes.data(), reply.size, file);
    } catch (const std::exception& e) {
        PARLO_LOG_AS(log::error, completion)
            << "thrift unserialize excepton. " << e.what() << ", reqid: " << reqid;
        return EnterFileRead::unserializeFailed;
    }
    return EnterFileRead::decoded;
}

}  // namespace parlo::service::enter
