#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>

// The RFC 2069 digest response as Python's hashlib computes it: MD5(MD5(user:realm:password):
// nonce:MD5(method:uri)). The texts travel hex-encoded, so no quoting can change the script.
inline std::string python_digest(const std::string& user, const std::string& realm,
                                 const std::string& password, const std::string& nonce,
                                 const std::string& method, const std::string& uri) {
    auto hex = [](const std::string& text) {
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (unsigned char c : text) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    };
    const std::string command =
        "python3 -c \"import hashlib,sys\nt=[bytes.fromhex(a) for a in sys.argv[1:]]\nm=lambda *p: "
        "hashlib.md5(b':'.join(p)).hexdigest().encode()\nprint(m(m(t[0],t[1],t[2]),t[3],m(t[4],t[5])).decode())\" " +
        hex(user) + " " + hex(realm) + " " + hex(password) + " " + hex(nonce) + " " + hex(method) + " " +
        hex(uri);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 128> line{};
    if (!pipe || !fgets(line.data(), line.size(), pipe.get())) return {};
    std::string text(line.data());
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}
