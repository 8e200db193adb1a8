#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

// The peer-to-peer file module ("idll.peerfile.dll"), which lies outside this build: what the
// chat plug-in's callers fix of it. Declaration order is slot order.

namespace qel::talkpane {

class ipeerfile_session;

// Kind 0 ready, 1 ended (get_result 0 success, -1 or -2 failure), 2 ended without a result,
// 3 progress, 4 failed; called on any thread.
using ipeerfile_callback = int32_t (*)(int32_t kind, ipeerfile_session* session);

class ipeerfile_session : public kx::interface_base {
public:
    virtual void set_callback(ipeerfile_callback callback, void* user_data) = 0;
    virtual void set_peer_address(const wchar_t* address) = 0;
    virtual const wchar_t* get_local_address() = 0;
    virtual void set_file_path(const wchar_t* path) = 0;
    virtual void set_save_path(const wchar_t* path) = 0;
    virtual void set_option(int32_t option) = 0;
    // 0 send a file, 1 receive a file, 2 send a folder, 3 receive a folder.
    virtual void set_mode(int32_t mode) = 0;
    virtual bool connect() = 0;
    virtual int64_t get_file_size() = 0;
    virtual int64_t get_file_time() = 0;
    virtual int64_t get_offset() = 0;
    virtual int64_t get_transferred() = 0;
    virtual int32_t get_speed() = 0;
    virtual int32_t get_result() = 0;
    virtual void set_file_size(int64_t size) = 0;
    virtual void set_file_time(int64_t time) = 0;
    virtual void set_offset(int64_t offset) = 0;
};

class ipeerfile : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::ipeerfile;

    virtual bool start(ipeerfile_session* session) = 0;
    virtual void close(ipeerfile_session* session) = 0;
    virtual bool create_session(ipeerfile_session** out) = 0;
};

}  // namespace qel::talkpane
