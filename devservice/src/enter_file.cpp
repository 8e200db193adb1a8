#include "enter_file.h"

#include <limits>
#include <memory>
#include <rpc/compact_protocol.h>
#include <stdexcept>
#include <string>
#include <thrift/transport/TBufferTransports.h>
#include <zlib.h>

namespace loopback {
namespace {

using apache::thrift::protocol::T_I32;
using apache::thrift::protocol::T_LIST;
using apache::thrift::protocol::T_STRUCT;
using apache::thrift::transport::TMemoryBuffer;

template <class Element>
void write_list(apache::thrift::protocol::TProtocol& out, const char* name, int16_t id,
                const std::vector<Element>& elements) {
    out.writeFieldBegin(name, T_LIST, id);
    out.writeListBegin(T_STRUCT, static_cast<uint32_t>(elements.size()));
    for (const auto& element : elements) element.write(&out);
    out.writeListEnd();
    out.writeFieldEnd();
}

// The generated writer always writes the required fields: this one leaves out `users`.
void write_without_users(apache::thrift::protocol::TProtocol& out,
                         const enter_rpc::EnterFileInfoSearch& file) {
    out.writeStructBegin("EnterFileInfoSearch");
    out.writeFieldBegin("version", T_I32, 1);
    out.writeI32(file.version);
    out.writeFieldEnd();
    out.writeFieldBegin("enterId", T_I32, 2);
    out.writeI32(file.enterId);
    out.writeFieldEnd();
    write_list(out, "depts", 4, file.depts);
    write_list(out, "deptUsers", 5, file.deptUsers);
    write_list(out, "userPublics", 6, file.userPublics);
    out.writeFieldStop();
    out.writeStructEnd();
}

std::string encoded(const enter_rpc::EnterFileInfoSearch& file, bool withUsers) {
    auto buffer = std::make_shared<TMemoryBuffer>();
    auto out = parlo::rpc::compact_protocol(buffer);
    if (withUsers)
        file.write(out.get());
    else
        write_without_users(*out, file);
    return buffer->getBufferAsString();
}

std::string compressed(const std::string& plain) {
    std::string packed(compressBound(plain.size()), '\0');
    uLongf packedSize = packed.size();
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(plain.data()), plain.size(), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("enterprise file: compress2 failed");
    packed.resize(packedSize);
    return packed;
}

}  // namespace

void pack_enterprise_file(enter_rpc::DownloadEnterFileResult& reply,
                          const enter_rpc::EnterFileInfoSearch& file, EnterFileFault fault) {
    if (fault == EnterFileFault::no_file) {
        reply.__set_size(0);
        return;
    }
    const std::string plain = encoded(file, fault != EnterFileFault::no_users);
    std::string packed = compressed(plain);
    auto size = static_cast<std::int32_t>(plain.size());
    switch (fault) {
        case EnterFileFault::short_size:
            size -= 1;
            break;
        case EnterFileFault::damaged_stream:
            packed[0] = static_cast<char>(packed[0] ^ 0xFF);
            break;
        case EnterFileFault::size_minus_one:
            size = -1;
            break;
        case EnterFileFault::size_max:
            size = std::numeric_limits<std::int32_t>::max();
            break;
        case EnterFileFault::size_above_stream:
            size += 64;
            break;
        case EnterFileFault::size_huge:
            size = 256 * 1024 * 1024;
            break;
        default:
            break;
    }
    reply.__set_result(std::move(packed));
    reply.__set_size(size);
}

}  // namespace loopback
