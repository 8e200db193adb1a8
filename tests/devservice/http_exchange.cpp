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

HttpAnswer http_upload(std::uint16_t port, const std::string& start, const std::string& name,
                       const std::string& md5, const std::string& bytes, std::size_t chunk) {
    const HttpAnswer checked = http_exchange(port, "POST", start, {{"file-name", name}, {"file-md5", md5}});
    if (checked.header("ret-code") != "0") return checked;
    // The check names the chunks' address in full: the target is its path.
    const std::string url = checked.header("ret-msg");
    const auto path = url.find('/', url.find("//") + 2);
    const std::string target = path == std::string::npos ? url : url.substr(path);
    HttpAnswer answer = checked;
    for (std::size_t offset = 0; offset == 0 || offset < bytes.size(); offset += chunk) {
        const std::string part = bytes.substr(offset, chunk);
        answer = http_exchange(port, "POST", target,
                               {{"file-name", name},
                                {"file-md5", md5},
                                {"file-len", std::to_string(bytes.size())},
                                {"data-len", std::to_string(part.size())},
                                {"data-offset", std::to_string(offset)},
                                {"request-id", checked.header("request-id")}},
                               part);
        if (answer.header("ret-code") != "0") break;
    }
    return answer;
}

}  // namespace loopback_test
