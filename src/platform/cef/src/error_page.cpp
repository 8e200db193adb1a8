#include "error_page.h"

namespace qelcef::detail {

QString error_page_html() {
    return QString::fromUtf8(R"HTML(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>页面加载失败</title>
<style>
html, body { height: 100%; margin: 0; }
body { display: flex; align-items: center; justify-content: center; }
.box { height: 85px; text-align: center; font: 12px "Microsoft Yahei", "WenQuanYi Micro Hei", sans-serif;
       color: rgb(153, 153, 153); user-select: none; }
.icon { width: 40px; height: 40px; margin: 0 auto 8px; border-radius: 20px; background: rgb(220, 220, 220);
        color: #fff; font-size: 28px; line-height: 40px; }
.refresh { color: rgb(58, 149, 222); cursor: pointer; }
.refresh:hover { color: #66a8de; }
</style></head>
<body><div class="box"><div class="icon">!</div><div>页面加载失败</div>
<span class="refresh" onclick="history.go(-1); location.href = document.referrer;">刷新</span></div></body></html>
)HTML");
}

}  // namespace qelcef::detail
