#include "http_exchange.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <sys/socket.h>
#include <sys/time.h>

#include "peers/loopback/tcp.h"

namespace loopback_test {

std::string HttpAnswer::header(const std::string& lower_case_name) const {
    const auto found = headers.find(lower_case_name);
    return found == headers.end() ? std::string() : found->second;
}

HttpAnswer http_exchange(std::uint16_t port, const std::string& method, const std::string& target,
                         const HttpHeaders& headers, const std::string& body) {
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    loopback::Socket socket = loopback::connect_local(port);
    HttpAnswer answer;
    if (!socket.valid() || !socket.write_all(request)) return answer;
    const timeval patience{5, 0};
    setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::string bytes;
    char chunk[65536];
    for (std::size_t count; (count = socket.read_some(chunk, sizeof chunk)) > 0;) bytes.append(chunk, count);
    const auto end_of_head = bytes.find("\r\n\r\n");
    if (end_of_head == std::string::npos) return answer;
    std::istringstream head(bytes.substr(0, end_of_head));
    std::string line;
    std::getline(head, line);
    std::istringstream status_line(line);
    std::string version;
    status_line >> version >> answer.status;
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        answer.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    answer.body = bytes.substr(end_of_head + 4);
    return answer;
}

}  // namespace loopback_test
