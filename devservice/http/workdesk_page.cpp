#include "peers/loopback/workdesk_page.h"

namespace peers::loopback {

std::string serve_workdesk_page(http_peer& peer, const std::string& path) {
    scripted_answer page;
    page.headers = {{"Content-Type", "text/html; charset=UTF-8"}};
    page.body =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>工作台</title>"
        "<style>body{font-family:sans-serif;margin:48px;color:#2d3748}"
        "p{color:#718096}</style></head>"
        "<body><h2>工作台</h2><p>本地服务没有为企业配置应用，这里暂时是空的。</p></body></html>";
    peer.script(path, std::move(page));
    return peer.url(path) + "?entId=#ENTERID";
}

}  // namespace peers::loopback
