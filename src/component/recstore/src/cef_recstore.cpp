#include "interface/container_impl.h"
#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/history_tables_op.h"

namespace qel::data {
namespace {

const std::vector<std::string> kColumns = {"taskid", "filename",   "filesize",    "savepath",
                                           "url",    "taskstatus", "create_time", "update_time"};
constexpr const char* kSelect =
    "select taskid, filename, filesize, savepath, url, taskstatus, create_time, update_time from download_list";

isqlite3_db* browser_db() {
    return recstore::databases().browser;
}

std::wstring text_of(kx::istr* text) {
    return text ? text->c_str() : L"";
}

bool changed(const std::string& sql, const recstore::sql_values& values) {
    return recstore::bound_exec(browser_db(), sql, values) > 0;
}

bool read_downloads(const std::string& sql, const recstore::sql_values& values, kx::ivec_dll** out) {
    if (!out) return false;
    auto* list = new kx::ivec_dll_impl;
    *out = list;
    isqlite3_table* table = nullptr;
    if (!recstore::bound_table(browser_db(), sql, values, kColumns, &table)) return false;
    kx::iface_holder<isqlite3_table> held(table);
    const db_row row(table);
    for (int32_t i = 0; table->set_row(i); ++i) {
        auto* download = new cef_downloader_info_impl;
        download->taskid = static_cast<uint32_t>(row.get_int64(L"taskid"));
        download->filesize = row.get_int64(L"filesize");
        download->taskstatus = row.get_int(L"taskstatus");
        download->create_time = static_cast<uint64_t>(row.get_int64(L"create_time"));
        download->update_time = static_cast<uint64_t>(row.get_int64(L"update_time"));
        download->filename->assign(row.get_string(L"filename").c_str());
        download->savepath->assign(row.get_string(L"savepath").c_str());
        download->url->assign(row.get_string(L"url").c_str());
        list->push_back(download);
    }
    return true;
}

}  // namespace

cef_downloader_info_impl::cef_downloader_info_impl() {
    filename = &filename_text_;
    savepath = &savepath_text_;
    url = &url_text_;
}

const wchar_t* cef_downloader_info_impl::name() {
    return kx::recstore_names::icef_downloader_info;
}

cef_recstore_impl::cef_recstore_impl() : db_transaction_slots(recstore::databases().browser) {}

const wchar_t* cef_recstore_impl::name() {
    return kx::recstore_names::icef_recstore;
}

bool cef_recstore_impl::insert(icef_downloader_info* record) {
    return record &&
           changed(
               "insert into download_list (taskid, filename, filesize, savepath, url, taskstatus, "
               "create_time, update_time) values (?, ?, ?, ?, ?, ?, ?, ?)",
               {int64_t{record->taskid}, text_of(record->filename), record->filesize,
                text_of(record->savepath), text_of(record->url), record->taskstatus,
                static_cast<int64_t>(record->create_time), static_cast<int64_t>(record->update_time)});
}

bool cef_recstore_impl::delete_by_taskid_create_time(uint32_t taskid, uint64_t create_time) {
    return changed("delete from download_list where taskid=? and create_time=?",
                   {int64_t{taskid}, static_cast<int64_t>(create_time)});
}

bool cef_recstore_impl::update_by_taskid_create_time(icef_downloader_info* record) {
    return record &&
           changed(
               "update download_list set filename=?, filesize=?, savepath=?, taskstatus=?, "
               "update_time=? where taskid=? and create_time=? and url=?",
               {text_of(record->filename), record->filesize, text_of(record->savepath), record->taskstatus,
                static_cast<int64_t>(record->update_time), int64_t{record->taskid},
                static_cast<int64_t>(record->create_time), text_of(record->url)});
}

bool cef_recstore_impl::get(kx::ivec_dll** out) {
    return read_downloads(kSelect, {}, out);
}

bool cef_recstore_impl::get_by_create_time(int64_t create_time, kx::ivec_dll** out, int32_t limit) {
    return read_downloads(std::string(kSelect) + " where create_time<? order by create_time desc limit ?",
                          {create_time, limit}, out);
}

bool cef_recstore_impl::delete_all() {
    isqlite3_db* const browser = browser_db();
    if (!browser) return false;
    AutoTransaction transaction(this);
    return browser->execDML(L"DELETE FROM download_list;") > 0;
}

}  // namespace qel::data
