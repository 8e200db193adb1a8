#pragma once

#include "asy_work_processor.h"
#include "filexfer/ifilexfer.h"
#include "hash_calculator.h"
#include "http_client.h"

namespace qel::file_trans {

// The component's one "ifilexfer" object. Callers never release it: the module object deletes
// it, which stops every asynchronous transfer and waits for its thread.
class filexfer_impl final : public ifilexfer {
public:
    // `host` hands out the "ihttpwrap" objects; `users` gives the signed-in user's number.
    filexfer_impl(qel::kx::imain* host, const qel::kx::user_mgr_holder* users);
    ~filexfer_impl() override;

    void release() override {}
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override;

    int32_t transfer(isession* session) override;
    bool transfer_async(isession* session) override;
    bool create_session(isession** out) override;
    bool cancel(isession* session) override;

private:
    hash_calculator hashes_;
    engine_context context_;
    asy_work_processor processor_;
};

}  // namespace qel::file_trans
