/*
 * Wraps OpenSSL for RSA public-key encryption, AES-128-CBC, MD5, random bytes and hexadecimal
 * text. EncryptWithRSA first turns the caller's key blob into an OpenSSL key, then encrypts the
 * plain bytes block by block. AESEncrypt and AESDecrypt share one routine that differs by a
 * direction flag. The RSA and AES calls clear the caller's output first and fill it after the last
 * step has succeeded, so a failure leaves it empty. OpenSSL objects are held by unique_ptr, which
 * lets the early returns release them.
 */
#include "crypto_helpers.h"

#include <algorithm>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include "web_log.h"

namespace webapi {
namespace {

constexpr std::size_t kAesBlock = 16;
constexpr std::uint8_t kPublicKeyBlob = 6;
// Compared with a number read least significant byte first, so the blob bytes 52 53 41 31
// (hexadecimal) match.
constexpr std::uint32_t kRsa1 = 0x31415352;  // "RSA1"
constexpr std::size_t kBlobHeader = 20;      // blob header 8, then magic, bit length, exponent

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

// Needs four readable bytes at the pointer. The top byte is cast to unsigned before the shift
// because a value of 0x80 or more moved up by 24 bits does not fit a signed int.
std::uint32_t read_u32(const std::uint8_t* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// The public key a blob holds, or nothing when it is not a well-formed RSA public-key blob.
std::unique_ptr<EVP_PKEY, KeyFree> import_public_key(const std::uint8_t* blob, std::size_t length) {
    // The length test comes before the reads at fixed offsets, and it also keeps the later
    // subtraction of the header size from wrapping.
    if (!blob || length < kBlobHeader || blob[0] != kPublicKeyBlob || read_u32(blob + 8) != kRsa1)
        return nullptr;
    const std::uint32_t bits = read_u32(blob + 12);
    const std::size_t modulus_length = bits / 8;
    // A bit length of 2048 means 256 modulus bytes, so the blob must have at least 276 bytes.
    // Bytes after the modulus are ignored.
    if (bits == 0 || bits % 8 != 0 || modulus_length > length - kBlobHeader) return nullptr;
    // The blob stores the modulus least significant byte first, hence the little-endian import.
    // The length fits an int, since a 32-bit count divided by 8 stays below 2^29.
    std::unique_ptr<BIGNUM, decltype(&BN_free)> modulus(
        BN_lebin2bn(blob + kBlobHeader, static_cast<int>(modulus_length), nullptr), BN_free);
    std::unique_ptr<BIGNUM, decltype(&BN_free)> exponent(BN_new(), BN_free);
    if (!modulus || !exponent || !BN_set_word(exponent.get(), read_u32(blob + 16))) return nullptr;
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> build(OSSL_PARAM_BLD_new(),
                                                                          OSSL_PARAM_BLD_free);
    // The builder refers to the two numbers until it is turned into parameters, so modulus and
    // exponent must outlive the OSSL_PARAM_BLD_to_param call below.
    if (!build || !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, modulus.get()) ||
        !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, exponent.get()))
        return nullptr;
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(build.get()),
                                                                   OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    // Has to start as null: EVP_PKEY_fromdata then allocates the key, and the returned unique_ptr
    // takes ownership of it.
    EVP_PKEY* key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0 ||
        EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        return nullptr;
    return std::unique_ptr<EVP_PKEY, KeyFree>(key);
}

// Peeking leaves the entry in the calling thread's OpenSSL error queue, so logging a failure does
// not consume it.
unsigned long last_error() {
    return ERR_peek_last_error();
}

// The key and vector must each supply 16 bytes, because the cipher is fixed to AES-128-CBC and no
// lengths are passed in.
bool run_aes(bool encrypt, const std::uint8_t* key, const std::uint8_t* vector, const std::uint8_t* input,
             std::size_t length, Bytes& output) {
    const wchar_t* name = encrypt ? L"[CUserAgentKey::AESEncrypt]" : L"[CUserAgentKey::AESDecrypt]";
    output.clear();
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context) {
        WEBAPI_LOG_ERROR(L"%ls CryptAcquireContext 1 ErrorCode %X", name,
                         static_cast<unsigned>(last_error()));
        return false;
    }
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, vector, encrypt ? 1 : 0) != 1) {
        WEBAPI_LOG_ERROR(L"%ls CryptImportKey ErrorCode %X", name, static_cast<unsigned>(last_error()));
        return false;
    }
    // Whole blocks are required before decrypting: 32 bytes pass, 0 and 20 do not. The check
    // reports a fixed code because OpenSSL has not been asked to decrypt yet and has no error of
    // its own for this case.
    if (!encrypt && (length == 0 || length % kAesBlock != 0)) {
        WEBAPI_LOG_ERROR(L"%ls CryptDecrypt ErrorCode %X", name, 0x80090005u);  // NTE_BAD_DATA
        return false;
    }
    // One spare block covers the padding. Encrypting 20 bytes gets a 36-byte buffer and uses 32 of
    // it; encrypting 16 also produces 32, because full blocks still gain a whole block of padding.
    Bytes result(length + kAesBlock);
    int written = 0;
    int final_written = 0;
    // The update step holds back what it cannot finish, and the final step appends after it. When
    // decrypting, the final step also checks and strips the padding, so bad padding shows up there
    // and nothing decoded so far reaches the caller.
    if (EVP_CipherUpdate(context.get(), result.data(), &written, input, static_cast<int>(length)) != 1 ||
        EVP_CipherFinal_ex(context.get(), result.data() + written, &final_written) != 1) {
        WEBAPI_LOG_ERROR(encrypt ? L"%lsCryptEncrypt ErrorCode %X" : L"%ls CryptDecrypt ErrorCode %X", name,
                         static_cast<unsigned>(last_error()));
        return false;
    }
    // Cuts the buffer to the bytes produced. Decrypting 32 bytes that hold 20 plain ones gives 16
    // from the update and 4 from the final step.
    result.resize(static_cast<std::size_t>(written + final_written));
    output = std::move(result);
    return true;
}

}  // namespace

int CUserAgentKey::EncryptWithRSA(const std::uint8_t* plain, std::size_t plain_length,
                                  const std::uint8_t* blob, std::size_t blob_length, Bytes& cipher) {
    cipher.clear();
    const auto key = import_public_key(blob, blob_length);
    if (!key) {
        WEBAPI_LOG_ERROR(
            L"[CUserAgentKey::EncryptWithRSA] Error occured at CryptImportKey funciton...[%08X]\r\n",
            static_cast<unsigned>(last_error()));
        return -4;
    }
    const int size = EVP_PKEY_get_size(key.get());
    // PKCS #1 v1.5 padding takes at least 11 bytes of a block. A smaller modulus would leave no
    // room for data and make the division below divide by zero.
    if (size <= 11) {
        WEBAPI_LOG_ERROR(
            L"[CUserAgentKey::EncryptWithRSA] Error occured at CryptGetKeyParam funciton... %d [%08X]\r\n",
            size, static_cast<unsigned>(last_error()));
        return -5;
    }
    std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0) {
        WEBAPI_LOG_ERROR(
            L"[CUserAgentKey::EncryptWithRSA] A cryptographic service handle could not be acquired. [%08X]\r\n",
            static_cast<unsigned>(last_error()));
        return -2;
    }
    const std::size_t block = static_cast<std::size_t>(size);
    const std::size_t room = block - 11;
    // Rounds up, with at least one block so that empty input still yields a cipher block. With a
    // 2048-bit key a block is 256 bytes and room is 245, so 300 plain bytes give (300 + 244) / 245
    // = 2 blocks and 512 cipher bytes.
    const std::size_t blocks = std::max<std::size_t>(1, (plain_length + room - 1) / room);
    Bytes output(blocks * block);
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::size_t offset = i * room;
        // A full block's worth, or what remains: 245 and then 55 for the 300-byte example.
        const std::size_t count = std::min(room, plain_length - std::min(plain_length, offset));
        // Set again for each block because the call reads it as the space available and overwrites
        // it with the bytes written.
        std::size_t written = block;
        if (EVP_PKEY_encrypt(context.get(), output.data() + i * block, &written, plain + offset, count) <=
                0 ||
            written != block) {
            WEBAPI_LOG_ERROR(
                L"[CUserAgentKey::EncryptWithRSA] Error occured at CryptEncrypt funciton...[%08X]\r\n",
                static_cast<unsigned>(last_error()));
            return -3;
        }
    }
    // Assigned after the loop, so a failure in a later block does not hand out the earlier ones.
    cipher = std::move(output);
    return 1;
}

bool CUserAgentKey::AESEncrypt(const std::uint8_t* key, const std::uint8_t* vector, const std::uint8_t* plain,
                               std::size_t length, Bytes& cipher) {
    return run_aes(true, key, vector, plain, length, cipher);
}

bool CUserAgentKey::AESDecrypt(const std::uint8_t* key, const std::uint8_t* vector,
                               const std::uint8_t* cipher, std::size_t length, Bytes& plain) {
    return run_aes(false, key, vector, cipher, length, plain);
}

bool RandomBytes(std::uint8_t* out, std::size_t count) {
    // RAND_bytes can report failure as 0 or as -1, so success is tested as exactly 1.
    return RAND_bytes(out, static_cast<int>(count)) == 1;
}

std::string Brindel::Cryption::MD5Str::Digest(const std::uint8_t* bytes, std::size_t length) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A failed digest gives an empty string, which callers can tell from a real result by its
    // length.
    if (EVP_Digest(bytes, length, digest, &size, EVP_md5(), nullptr) != 1) return {};
    return HexEncode(digest, size);
}

std::string HexEncode(const std::uint8_t* bytes, std::size_t length) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        // High half first: the byte 0x3F becomes "3f".
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0xF]);
    }
    return text;
}

int HexDecode(const char* text, std::size_t length, Bytes& out) {
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out.clear();
    out.reserve(length / 2);
    // Written as i + 1 < length so that a length of 0 does not wrap. "4aF" decodes to the single
    // byte 0x4A, and the last F is left out.
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0) return -1;
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return 0;
}

}  // namespace webapi
