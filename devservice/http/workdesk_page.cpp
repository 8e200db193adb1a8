#include "peers/loopback/workdesk_page.h"

namespace peers::loopback {

std::string serve_workdesk_page(http_peer& peer, const std::string& meeting_page, const std::string& path) {
    scripted_answer page;
    page.headers = {{"Content-Type", "text/html; charset=UTF-8"}};
    // The meeting page learns the enterprise as this page was given it: a whole number or nothing.
    // Inside the client it opens in the browser window (the bridge's `openUrl`, a new tab): the
    // work desk's column is too narrow for a page, and has no way back.
    page.body =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>工作台</title>"
        "<style>body{font-family:sans-serif;margin:16px;color:#2d3748}"
        "p{color:#718096}"
        // The tab may be narrow: the entry takes the width it has, up to a card's.
        "#meeting_entry{display:block;max-width:280px;padding:16px;border-radius:8px;background:#1e88e5;"
        "color:#fff;font-size:20px;text-decoration:none}"
        "#meeting_entry small{display:block;margin-top:8px;font-size:14px}</style></head>"
        "<body><h2>工作台</h2>"
        "<a id=\"meeting_entry\" href=\"" +
        meeting_page +
        "\">会议<small>共享桌面、网络会议、视频会议</small></a>"
        "<p>本地服务没有为企业配置其他应用。</p>"
        "<script>\n"
        "const enterprise = new URLSearchParams(location.search).get('entId');\n"
        "if (enterprise && /^[0-9]+$/.test(enterprise))\n"
        "  document.getElementById('meeting_entry').search = '?entId=' + enterprise;\n"
        "document.getElementById('meeting_entry').addEventListener('click', function (event) {\n"
        "  if (!window.external || !window.external.openUrl) return;\n"
        "  event.preventDefault();\n"
        "  window.external.openUrl(this.href, '_blank');\n"
        "});\n"
        "</script></body></html>";
    peer.script(path, std::move(page));
    return peer.url(path) + "?entId=#ENTERID";
}

}  // namespace peers::loopback
