#include "filexfer_impl.h"

#include <atomic>
#include <cwchar>
#include <new>

#include "session_impl.h"
#include "transfer_threads.h"

namespace qel::file_trans {

filexfer_impl::filexfer_impl(qel::kx::imain* host, const qel::kx::user_mgr_holder* users)
    : context_{host, users, &hashes_} {
    processor_.start_processing();
}

filexfer_impl::~filexfer_impl() {
    processor_.stop_processing();
}

bool filexfer_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    *out = static_cast<ifilexfer*>(this);
    return true;
}

const wchar_t* filexfer_impl::name() {
    return interface_name;
}

int32_t filexfer_impl::transfer(isession* session) {
    if (!session) return 0;
    std::atomic<int32_t> cancel_flag{0};
    http_client engine(context_, cancel_flag);
    bool known = false;
    const int result = run_by_type(engine, session, session->get_type(), known);
    if (!known) return 0;
    session->set_result(result);
    return result;
}

bool filexfer_impl::transfer_async(isession* session) {
    if (!session) return false;
    const int32_t type = session->get_type();
    transfer_thread* worker = nullptr;
    if (type == type_upload || type == type_upload_checked) {
        worker = new (std::nothrow) upload_file_thread(context_, session, processor_);
    } else if (type == type_download || type == type_download_checked) {
        worker = new (std::nothrow) download_file_thread(context_, session, processor_);
    } else {
        return false;
    }
    if (!worker) return false;
    session->add_ref();
    processor_.post_work(session, worker);
    return true;
}

bool filexfer_impl::create_session(isession** out) {
    if (!out) return false;
    *out = new (std::nothrow) session_impl;
    return *out != nullptr;
}

bool filexfer_impl::cancel(isession* session) {
    return session && processor_.remove_work(session);
}

}  // namespace qel::file_trans
