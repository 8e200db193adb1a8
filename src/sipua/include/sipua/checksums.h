#pragma once

#include <cstddef>
#include <cstdint>
#include <winport/md5.h>

namespace sipua {

// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, initial value and final complement
// 0xFFFFFFFF): protects the datagrams of the media stream and the reliable line.
uint32_t crc32_compute(const void* data, size_t length);

// MD5 of RFC 1321, for the digest authentication: the platform's.
using winport::md5_context;
using winport::md5_final;
using winport::md5_hex;
using winport::md5_init;
using winport::md5_update;

}  // namespace sipua
