#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <rpc/EnterService.h>
#include <string>

#include "peers/loopback/enter_directory.h"
#include "peers/loopback/request_notices.h"
#include "peers/loopback/rpc_service.h"
#include "peers/loopback/service_store.h"

// The enterprise service over the enterprise side of a ServiceStore (enter_directory.h). Every
// call is recorded with its arguments ("name=value" joined by ","; a list as its values joined by
// ";"); a refused method answers its refusal and no payload.
namespace loopback {

// What downloadEnterFileSearch sends in place of the enterprise's sound file.
enum class EnterFileFault {
    none,
    no_file,            // 200 with size 0 and no bytes
    short_size,         // size one byte below the inflated file
    damaged_stream,     // the zlib stream's header spoilt
    no_users,           // the file without its required `users`
    other_enterprise,   // the file of the enterprise named with the fault
    size_minus_one,     // size -1 beside the sound bytes
    size_max,           // size 2^31-1 beside the sound bytes
    size_above_stream,  // size 64 bytes above the inflated file: the stream is shorter than announced
    size_huge           // size 256 MiB, the most a client takes, beside the small file's bytes
};

// A change of an enterprise's directory as the members' clients are told of it: an "enter" change
// notice with its event code and the members of its data object as JSON text ("\"deptId\":\"3\""),
// without the enterprise id and the version, which whoever sends the notice adds.
struct EnterChange {
    std::int32_t enterId = 0;
    std::string eventCode;
    std::string fields;
};

// Switches a test turns while the service runs; each holds until turned back.
class EnterServiceSwitches {
public:
    void set_file_fault(EnterFileFault fault, std::int32_t otherEnterId = 0);
    EnterFileFault file_fault() const;
    std::int32_t file_fault_enterprise() const;
    // createEnter answers 200 without the new enterprise's id (and stores none).
    void set_create_without_enter_id(bool without);
    bool create_without_enter_id() const;
    // Hears of every directory change the service applied (enter_change_notices.h pushes them);
    // nobody by default.
    void set_change_listener(std::function<void(const EnterChange&)> listener);
    void announce(const EnterChange& change) const;
    // Set: an application reaches the enterprise's owner (its card's user number) as an
    // "apply-enter" event notice, an invitation the user `account_user` finds for the account
    // invited as "invite-enter" (the enterprise, the asking user's number and name, the text and
    // a fresh code; an invitation also names the department).
    void set_request_notifier(RequestNotifier notify,
                              std::function<std::optional<std::uint32_t>(const std::string&)> account_user);
    void notify_request(const std::vector<std::uint32_t>& receivers, const RequestNotice& notice) const;
    std::optional<std::uint32_t> account_user(const std::string& account) const;

private:
    bool createWithoutEnterId_ = false;
    std::function<void(const EnterChange&)> listener_;
    RequestNotifier notify_;
    std::function<std::optional<std::uint32_t>(const std::string&)> accountUser_;
    mutable std::mutex mutex_;
    EnterFileFault fault_ = EnterFileFault::none;
    std::int32_t otherEnterId_ = 0;
};

// Installs the service; its switches go with it.
std::shared_ptr<EnterServiceSwitches> install_enter_service(RpcService& service,
                                                            std::shared_ptr<ServiceStore> store);

}  // namespace loopback
