// The contact modules' syncs of the server's change notices into the contacts database. The input
// is a business notice's content as the long connection delivers it (a message of the business
// type outside the user's and groups' sessions); it goes to the SDK's own filter
// (`BizMessageMgr::onNewMessages`), whose change notices reach their event's reading, checks and
// saving (`SyncBase::doSync`). Unlike the SDK target, every contact module counts as synchronised
// and the signed-in user's databases are open (the SDK's own storage manager over the encrypted
// database, in the target's own folder), so the changes are written: the tables' writes, the
// version records and the events' reports run for every input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <proto/SendMsgRequest.pb.h>
#include <string>

#include "application_handlers.h"
#include "framework/text.h"
#include "parlo/sdk.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_managers/biz_message_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_net/new_message_body.h"
#include "parlo_storage/storage_mgr.h"
#include "winport/service_keys.h"

namespace {

constexpr int32_t own_user = 1001;

void mark_contacts_synchronised() {
    using parlo::manager::SyncVersionMgr;
    for (unsigned module : {SyncVersionMgr::enterprise, SyncVersionMgr::group, SyncVersionMgr::friends,
                            SyncVersionMgr::user})
        parlo::manager::syncVersionMgr.setModuleSyncStatus(module, SyncVersionMgr::succeeded);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/contact_sync_fuzz.XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    const std::filesystem::path root(folder);
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "data");
    // The database key's secret is the user's own, kept under the configuration folder.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    winport::set_service_keys_file(
        qel::kx::utility::utf8_to_wide(QEL_SOURCE_ROOT_TEXT "/resources/data/service_keys.ini"));
    SDKSettings settings;
    settings.server_host = L"127.0.0.1";
    settings.server_port = 9000;
    settings.sid = L"12";
    settings.user_data_path = qel::kx::utility::utf8_to_wide((root / "data").string());
    if (!parlo::manager::configMgr.init(settings)) std::abort();
    sdk_fuzz::install_application_handlers();
    parlo::manager::accountMgr.setUserId(own_user);
    if (!parlo::manager::StorageMgr::initializeDB(own_user)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A notice may have set a module back (a version gap asks for a full sync): each input meets
    // synchronised modules.
    mark_contacts_synchronised();
    auto message = std::make_shared<parlo::network::NewMessageBody>();
    message->request = std::make_shared<proto::SendMsgRequest>();
    proto::MsgPayload* payload = message->request->mutable_payload();
    payload->set_msg_type(proto::MSG_TYPE_BIZ);
    payload->set_msg_id("fuzz");
    payload->set_content(reinterpret_cast<const char*>(data), size);
    parlo::manager::ReceivedMessages messages{message};
    parlo::manager::bizMessageMgr.onNewMessages(messages);
    return 0;
}
