#include "transfer_threads.h"

#include "asy_work_processor.h"

namespace qel::file_trans {

int run_by_type(http_client& engine, isession* session, int32_t type, bool& known) {
    known = true;
    switch (type) {
        case type_upload:
        case type_upload_checked:
            return engine.upload_file_split(session, type == type_upload_checked);
        case type_download:
        case type_download_checked:
            return engine.download_file(session, type == type_download_checked);
        default:
            known = false;
            return result_failure;
    }
}

transfer_thread::transfer_thread(const engine_context& context, isession* session,
                                 asy_work_processor& processor)
    : session_(session), processor_(processor), engine_(context, cancel_flag_) {}

void transfer_thread::run(qel::kx::utility::thread_start_info*) {
    const int result = run_transfer(engine_, session_->get_type());
    session_->set_result(result);
    session_->notify(event_finished);
    processor_.remove_work(session_, this);
}

int upload_file_thread::run_transfer(http_client& engine, int32_t type) {
    if (type != type_upload && type != type_upload_checked) return result_failure;
    bool known = false;
    return run_by_type(engine, session(), type, known);
}

int download_file_thread::run_transfer(http_client& engine, int32_t type) {
    if (type != type_download && type != type_download_checked) return result_failure;
    bool known = false;
    return run_by_type(engine, session(), type, known);
}

}  // namespace qel::file_trans
