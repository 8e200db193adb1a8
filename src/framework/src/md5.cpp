#include "framework/md5.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <vector>

#include "framework/text.h"

CMD5::CMD5() : context_(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(context_, EVP_md5(), nullptr);
}

CMD5::~CMD5() {
    EVP_MD_CTX_free(context_);
}

void CMD5::update(const void* bytes, size_t count) {
    if (count > 0) EVP_DigestUpdate(context_, bytes, count);
}

bool CMD5::final_hex(char* out) {
    if (!finished_) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context_, digest, &size);
        for (unsigned int i = 0; i < size && i < 16; ++i)
            std::snprintf(digest_ + 2 * i, 3, "%02x", digest[i]);
        finished_ = true;
    }
    std::memcpy(out, digest_, sizeof digest_);
    return true;
}

bool CMD5::md5_buffer(const void* bytes, size_t count, char* out) {
    update(bytes, count);
    return final_hex(out);
}

bool CMD5::md5_file(const wchar_t* path, char* out) {
    const std::string native = qel::kx::utility::wide_to_utf8(path);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(native.c_str(), "rb"), &std::fclose);
    if (!file) return false;
    struct stat info {};
    const uint64_t file_size = ::stat(native.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;

    std::vector<unsigned char> block(64 * 1024);
    uint64_t done = 0;
    for (;;) {
        const size_t read = std::fread(block.data(), 1, block.size(), file.get());
        if (read == 0) break;
        int32_t cancelled = 1;
        if (cancel.compare_exchange_strong(cancelled, 0)) return false;
        update(block.data(), read);
        done += read;
        if (status_callback && status_callback->on_progress(done, file_size) == -1) return false;
    }
    // A read error is not the end of the file: a partial digest would be a wrong one.
    if (std::ferror(file.get())) return false;
    return final_hex(out);
}
