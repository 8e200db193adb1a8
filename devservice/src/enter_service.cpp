#include "peers/loopback/enter_service.h"

#include <utility>

#include "enter_handler.h"

namespace loopback {

void EnterServiceSwitches::set_file_fault(EnterFileFault fault, std::int32_t otherEnterId) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    otherEnterId_ = otherEnterId;
}

EnterFileFault EnterServiceSwitches::file_fault() const {
    std::lock_guard lock(mutex_);
    return fault_;
}

std::int32_t EnterServiceSwitches::file_fault_enterprise() const {
    std::lock_guard lock(mutex_);
    return otherEnterId_;
}

void EnterServiceSwitches::set_create_without_enter_id(bool without) {
    std::lock_guard lock(mutex_);
    createWithoutEnterId_ = without;
}

bool EnterServiceSwitches::create_without_enter_id() const {
    std::lock_guard lock(mutex_);
    return createWithoutEnterId_;
}

void EnterServiceSwitches::set_change_listener(std::function<void(const EnterChange&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void EnterServiceSwitches::set_request_notifier(
    RequestNotifier notify, std::function<std::optional<std::uint32_t>(const std::string&)> account_user) {
    std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
    accountUser_ = std::move(account_user);
}

void EnterServiceSwitches::notify_request(const std::vector<std::uint32_t>& receivers,
                                          const RequestNotice& notice) const {
    RequestNotifier notify;
    {
        std::lock_guard lock(mutex_);
        notify = notify_;
    }
    if (notify && !receivers.empty()) notify(receivers, notice);
}

std::optional<std::uint32_t> EnterServiceSwitches::account_user(const std::string& account) const {
    std::function<std::optional<std::uint32_t>(const std::string&)> find;
    {
        std::lock_guard lock(mutex_);
        find = accountUser_;
    }
    return find ? find(account) : std::nullopt;
}

void EnterServiceSwitches::announce(const EnterChange& change) const {
    std::function<void(const EnterChange&)> listener;
    {
        std::lock_guard lock(mutex_);
        listener = listener_;
    }
    if (listener) listener(change);
}

std::shared_ptr<EnterServiceSwitches> install_enter_service(RpcService& service,
                                                            std::shared_ptr<ServiceStore> store) {
    auto switches = std::make_shared<EnterServiceSwitches>();
    service.install<enter_rpc::EnterServiceIf>(std::make_shared<EnterHandler>(std::move(store), switches));
    return switches;
}

}  // namespace loopback
