#include "enter_file_reader.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <rpc/compact_protocol.h>
#include <thrift/TConfiguration.h>
#include <thrift/transport/TBufferTransports.h>
#include <zlib.h>

#include "parlo_core/log.h"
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
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[reply.size]());
    if (!buffer) {
        PARLO_LOG_AS(log::error, completion)
            << "no memory for the enterprise file. size: " << reply.size << ", reqid: " << reqid;
        return EnterFileRead::uncompressFailed;
    }
    uLongf inflated = static_cast<uLongf>(reply.size);
    const int code = uncompress(buffer.get(), &inflated, reinterpret_cast<const Bytef*>(reply.result.data()),
                                static_cast<uLong>(reply.result.size()));
    if (code != Z_OK) {
        PARLO_LOG_AS(log::error, completion)
            << "uncompress error. return code: " << code << ", reqid: " << reqid;
        return EnterFileRead::uncompressFailed;
    }
    try {
        decodeInPlace(buffer.get(), reply.size, file);
    } catch (const std::exception& e) {
        PARLO_LOG_AS(log::error, completion)
            << "thrift unserialize excepton. " << e.what() << ", reqid: " << reqid;
        return EnterFileRead::unserializeFailed;
    }
    return EnterFileRead::decoded;
}

}  // namespace parlo::service::enter
