#include "browser/list_ex.h"

#include <cstdio>
#include <uilib/container.h>
#include <uilib/language.h>

namespace UiLib::Browser {

LPCTSTR CListContainerElementExUI::GetClass() const {
    return L"ListContainerElementExUI";
}

}  // namespace UiLib::Browser

namespace qel::browser {

namespace {

using status = DownLoadTaskInfo::ItemStatus;

constexpr const wchar_t* kFailTemplate = L"browser/listitem_element_fail.xml";

std::wstring mark(const wchar_t* file) {
    return std::wstring(L"file='public/icon_tip/") + file + L"' dest='23,25,37,39'";
}

}  // namespace

std::wstring download_size_text(int64_t bytes) {
    static const wchar_t* const kUnits[] = {L"B", L"KB", L"MB", L"GB"};
    double size = static_cast<double>(bytes);
    int unit = 0;
    while (size >= 1024 && unit < 3) {
        size /= 1024;
        ++unit;
    }
    wchar_t text[64];
    std::swprintf(text, std::size(text), L"%.2lf %ls", size, kUnits[unit]);
    return text;
}

CListExUI::CListExUI()
    : icons_{{status::ItemCanceled, mark(L"warning.png")}, {status::ItemNotExist, mark(L"error.png")},
             {status::ItemFailed, mark(L"error.png")},     {status::ItemDone, mark(L"ok.png")},
             {status::ItemDownloading, L""},               {status::ItemNew, mark(L"error.png")}},
      templates_{{status::ItemCanceled, kFailTemplate},
                 {status::ItemNotExist, kFailTemplate},
                 {status::ItemFailed, kFailTemplate},
                 {status::ItemDone, L"browser/listitem_element_done.xml"},
                 {status::ItemDownloading, L"browser/listitem_element_downloading.xml"},
                 {status::ItemNew, kFailTemplate}} {
    const std::pair<status, const wchar_t*> tips[] = {{status::ItemCanceled, L"list_tips_download_cancel"},
                                                      {status::ItemNotExist, L"list_tips_download_noexist"},
                                                      {status::ItemFailed, L"list_tips_download_fail"},
                                                      {status::ItemNew, L"list_tips_download_fail"}};
    for (const auto& [kind, key] : tips) tips_[kind] = UiLib::CLanguageUI::GetString(L"browser", key).GetData();
}

UiLib::LPCTSTR CListExUI::GetClass() const {
    return L"ListExUI";
}

UiLib::CControlUI* CListExUI::CreateControl(UiLib::LPCTSTR name) {
    const std::wstring tag = name ? name : L"";
    if (tag == L"ListContainerElementEx") return new UiLib::Browser::CListContainerElementExUI;
    if (tag == L"ListEx") return new CListExUI;
    return nullptr;
}

const wchar_t* CListExUI::layout_name(DownLoadTaskInfo::ItemStatus kind) {
    switch (kind) {
        case status::ItemDone:
            return L"status_done";
        case status::ItemDownloading:
            return L"status_loading";
        default:
            return L"status_fail";
    }
}

const std::wstring& CListExUI::status_icon(DownLoadTaskInfo::ItemStatus kind) const {
    static const std::wstring none;
    const auto found = icons_.find(kind);
    return found == icons_.end() ? none : found->second;
}

UiLib::CContainerUI* CListExUI::create_status_layout(const DownLoadTaskInfo& task) {
    const auto found = templates_.find(task.taskstatus);
    if (found == templates_.end() || found->second.empty()) return nullptr;
    UiLib::CDialogBuilder builder;
    auto* layout = dynamic_cast<UiLib::CContainerUI*>(builder.Create(found->second.c_str(), this, m_pManager));
    if (!layout) return nullptr;
    if (UiLib::CControlUI* name = layout->FindControl(L"file_name")) name->SetText(task.filename.c_str());
    const auto tip = tips_.find(task.taskstatus);
    if (UiLib::CControlUI* text = layout->FindControl(L"tip_text"); text && tip != tips_.end())
        text->SetText(tip->second.c_str());
    if (UiLib::CControlUI* size = layout->FindControl(L"file_size"))
        size->SetText(download_size_text(task.filesize).c_str());
    return layout;
}

}  // namespace qel::browser
