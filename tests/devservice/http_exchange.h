#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace loopback_test {

struct HttpAnswer {
    int status = 0;                              // 0: no answer
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string header(const std::string& lower_case_name) const;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One request over a fresh connection to 127.0.0.1:`port`, its target sent exactly as given (no
// client in between normalises "..", percent forms or absolute forms), then the answer read until
// the server closes the connection.
HttpAnswer http_exchange(std::uint16_t port, const std::string& method, const std::string& target,
                         const HttpHeaders& headers = {}, const std::string& body = {});

// An upload as the client's transfer engine makes it: the existence check of `md5` at `start`
// (the service's upload or picture address), then `bytes` in chunks of at most `chunk` bytes to
// the address the check names; the answer to the last chunk, or the check's when it did not
// answer "0".
HttpAnswer http_upload(std::uint16_t port, const std::string& start, const std::string& name,
                       const std::string& md5, const std::string& bytes, std::size_t chunk);

}  // namespace loopback_test
