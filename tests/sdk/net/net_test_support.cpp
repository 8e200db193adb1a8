#include "net_test_support.h"

#include <fstream>

#include "parlo_base/account_mgr.h"
#include "winport/service_keys.h"

namespace net_test {

void LongConnectionTest::SetUp() {
    std::ofstream(folder_.path() / "service_keys.ini")
        << "[keys]\nlogin_certificate_key=" << loginKey << "\n";
    winport::set_service_keys_file(widen((folder_.path() / "service_keys.ini").string()));
    scopedClock_ = std::make_unique<winport::ScopedClock>(clock_);
    auto& account = parlo::manager::accountMgr;
    account.setAuthenticated(true);
    account.setOnline(true);
    account.setStatus(1);
    account.setSessionKey(sessionKey);
    account.setEncryptType(2);
}

void LongConnectionTest::TearDown() {
    pack_test::drainSendQueue();
    parlo::manager::accountMgr.reset(false);
    scopedClock_.reset();
    winport::set_service_keys_file(L"");
}

void Completions::attach(parlo::network::SessionPack& pack) {
    pack.setCompletedHandler([this](const parlo::network::PackResultArgs& args) {
        std::lock_guard lock(mutex);
        results.push_back(args.result);
    });
}

std::vector<int> Completions::list() {
    std::lock_guard lock(mutex);
    return results;
}

std::shared_ptr<parlo::network::SessionPack> makePack(std::uint32_t cmdid, std::uint32_t reqid,
                                                      std::vector<std::uint8_t> message) {
    auto pack = std::make_shared<parlo::network::SessionPack>(nullptr);
    pack->cmdid = cmdid;
    pack->setReqid(reqid);
    if (!message.empty()) {
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(message));
        pack->setRequestToByteArrayHandler(
            [bytes](std::vector<std::uint8_t>& out) { out.insert(out.end(), bytes->begin(), bytes->end()); });
    }
    return pack;
}

}  // namespace net_test
