// devservice_sdk_client: one signed-in SDK in a process of its own (the SDK is one per process),
// driven line by line on standard input and telling on standard output what its handlers hear,
// so that tests run two real clients against the local service.
//
//   devservice_sdk_client --keys FILE --home DIR --lc-port N --rpc-port N --user ID --token T --key K
//                         [--contacts on]   (the user, group, enterprise and friend modules enabled)
//
// Commands (texts travel as hex of their UTF-8 bytes, so blanks and lines stay intact):
//   send <peer> <session type> <hex text>   -> sent <msg id> <code> <server time>
//   burst <peer> <count>                    -> a sent ... for each of `count` texts sent in a row
//   picture <peer> <hex url> <width> <height> -> sent ... (a one-to-one picture already uploaded)
//   file <peer> <hex url> <hex name> <size> <md5> -> sent ... (a one-to-one offline file uploaded)
//   recall <msg id>                         -> recalled <msg id> <code>
//   recalls <msg id>...                     -> a recalled ... for each, all asked in a row
//   stored <msg id>                         -> stored <msg id> <type> <send code> <time> | missing <msg id>
//   history <peer> <session type>           -> history <count> <msg id>...  (oldest first, paged from the
//                                              newest through the SDK, which syncs what it lacks)
//   apply-friend <user> <hex text>          -> applied <code>   (the service's answer code)
//   apply-group <group> <hex text>          -> applied <code>
//   invite-group <group> <user> <hex text>  -> applied <code>
//   quit-group <group>                      -> applied <code>
//   apply-enter <enterprise> <hex text>     -> applied <code>
//   invite-enter <enterprise> <hex account> <dept id> -> applied <code>
// Reports: login <code>, sessions <count>, received <msg id> <sender> <session> <type> <time> <hex text>,
// kicked <code>, status <user> <status>. A received message's text holds its pictures as
// "[picture <url>]" and an offline file as "file <url>|<name>|<size>|<md5>".
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <openssl/crypto.h>
#include <optional>
#include <parlo/handler/notify_handler.h>
#include <parlo/handler/send_message_handler.h>
#include <parlo/sdk.h>
#include <parlo/service/auth.h>
#include <parlo/service/enterprise.h>
#include <parlo/service/friend.h>
#include <parlo/service/group.h>
#include <parlo/service/message.h>
#include <parlo/service/result/message_results.h>
#include <sstream>
#include <string>
#include <vector>
#include <winport/service_keys.h>

#include "hang_guard.h"
#include "hex_text.h"
#include "null_handlers.h"
#include "parlo_core/utils.h"

namespace {

using parlo::common::Utils;
using parlo::types::MessageItem;
using sdk_client_test::hex;
using sdk_client_test::unhex;

std::mutex output_mutex;

void say(const std::string& line) {
    std::lock_guard lock(output_mutex);
    std::cout << line << std::endl;
}

std::string text_of(const MessageItem& item) {
    std::string text;
    if (const auto rich = std::dynamic_pointer_cast<parlo::types::MessageRichText>(item.content))
        for (const auto& element : rich->items) {
            if (element.text) text += Utils::toUTF8(element.text->text);
            if (element.image) text += "[picture " + Utils::toUTF8(element.image->url) + "]";
        }
    if (const auto file = std::dynamic_pointer_cast<parlo::types::MessageOfflineFile>(item.content))
        text = "file " + Utils::toUTF8(file->fileUrl) + "|" + Utils::toUTF8(file->fileName) + "|" +
               std::to_string(file->fileSize) + "|" + Utils::toUTF8(file->fileMd5);
    return text;
}

class Notices final : public parlo::handler::INotifyHandler {
public:
    void OnSessionListUpdate(const std::list<parlo::types::RecentSessionInfo>& sessions,
                             const std::list<parlo::types::FixStickInfo>&) override {
        say("sessions " + std::to_string(sessions.size()));
    }
    void OnReceivedMessages(const std::list<MessageItem>& messages) override {
        for (const auto& item : messages)
            say("received " + Utils::toUTF8(item.msgId) + " " + std::to_string(item.senderId) + " " +
                std::to_string(item.sessionId) + " " + std::to_string(static_cast<int>(item.messageType)) +
                " " + std::to_string(item.msgTime) + " " + hex(text_of(item)));
    }
    void OnUserStatusUpdate(const std::list<parlo::types::UserStatus>& statuses) override {
        for (const auto& status : statuses)
            say("status " + std::to_string(status.userId) + " " +
                std::to_string(static_cast<int>(status.status)));
    }
    void OnDeviceStatusUpdate(parlo::types::DeviceType, parlo::types::IMStatus) override {}
    void OnNetworkStatusUpdate(parlo::types::NetworkStatus) override {}
    void OnKickout(uint32_t code, int64_t, parlo::types::DeviceType, const std::wstring&) override {
        say("kicked " + std::to_string(code));
    }
    void OnRecentSessionUpdate(uint32_t, uint32_t, parlo::types::RecentSessionOption) override {}
    void OnSessionClearAllBadge() override {}
};

class SendReports final : public parlo::handler::ISendMessageHandler {
public:
    void OnThreadAttch(std::uint32_t, const std::wstring&) override {}
    void OnSendSuccess(std::uint32_t, const std::wstring& msgId, std::uint64_t time) override {
        say("sent " + Utils::toUTF8(msgId) + " 200 " + std::to_string(time));
    }
    void OnSendError(std::uint32_t, const std::wstring& msgId, int code, const std::wstring&) override {
        say("sent " + Utils::toUTF8(msgId) + " " + std::to_string(code) + " 0");
    }
};

// One history page at a time: the callback hands it over to the command loop.
struct Pages {
    std::mutex mutex;
    std::condition_variable arrived;
    std::optional<parlo::service::result::MessageRecordResult> page;
};
Pages pages;

void page_arrived(std::uint32_t, std::shared_ptr<parlo::service::result::MessageRecordResult> result) {
    std::lock_guard lock(pages.mutex);
    pages.page = result ? *result : parlo::service::result::MessageRecordResult{};
    pages.arrived.notify_all();
}

void history(std::uint32_t peer, parlo::types::SessionType type) {
    std::vector<std::string> ids;  // newest first while paging
    std::uint64_t before = UINT64_MAX >> 1;
    for (;;) {
        {
            std::lock_guard lock(pages.mutex);
            pages.page.reset();
        }
        if (parlo::service::Message::GetMessageRecord(peer, type, before, 100, true, false, true, false,
                                                      &page_arrived) == 0)
            break;
        std::unique_lock lock(pages.mutex);
        if (!pages.arrived.wait_for(lock, hang_guard::limit(std::chrono::seconds(30)), [] { return pages.page.has_value(); }) ||
            pages.page->resultcode != 200 || pages.page->messages.empty())
            break;
        for (const auto& item : pages.page->messages) {
            ids.push_back(Utils::toUTF8(item->msgId));
            before = std::min<std::uint64_t>(before, item->msgTime);
        }
    }
    std::string line = "history " + std::to_string(ids.size());
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) line += " " + *id;
    say(line);
}

void recalled(std::uint32_t, std::shared_ptr<parlo::service::result::RecallMessageResult> result) {
    say("recalled " + Utils::toUTF8(result->msgId) + " " + std::to_string(result->resultcode));
}

// The answer of an application or invitation.
template <class Result>
void applied(std::uint32_t, std::shared_ptr<Result> result) {
    say("applied " + std::to_string(result ? result->resultcode : -1));
}

void logged_in(std::uint32_t, std::shared_ptr<parlo::service::result::LoginResult> result) {
    say("login " + std::to_string(result->resultcode));
}

std::map<std::string, std::string> options_of(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    // OpenSSL's state lives as long as the process. Cleaned up at exit, it could go before a thread
    // of the SDK that ended later, whose own OpenSSL state (freed as a thread ends) was then left
    // unfreed: 6 KiB under a 40-byte block, reported at one exit in about eight under load.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    auto options = options_of(argc, argv);
    for (const char* needed : {"--keys", "--home", "--lc-port", "--rpc-port", "--user", "--token", "--key"})
        if (!options.count(needed)) {
            std::fprintf(stderr, "devservice_sdk_client: %s is missing\n", needed);
            return 2;
        }
    winport::set_service_keys_file(Utils::toUnicode(options["--keys"]));
    SDKSettings settings;
    settings.server_host = L"127.0.0.1";
    settings.server_port = static_cast<std::uint16_t>(std::stoul(options["--rpc-port"]));
    settings.sid = L"12";
    settings.user_data_path = Utils::toUnicode(options["--home"] + "/");
    // Requests to friends, groups and enterprises need their modules, whose changes nobody here reads.
    const bool contacts = options["--contacts"] == "on";
    if (!SDKInitialize(settings, std::make_shared<Notices>(),
                       contacts ? std::make_shared<sdk_fakes::NullUserSyncHandler>() : nullptr,
                       contacts ? std::make_shared<sdk_fakes::NullGroupSyncHandler>() : nullptr,
                       contacts ? std::make_shared<sdk_fakes::NullEnterpriseSyncHandler>() : nullptr,
                       contacts ? std::make_shared<sdk_fakes::NullFriendSyncHandler>() : nullptr))
        return 1;
    SDKInitIMService(L"127.0.0.1", static_cast<std::uint16_t>(std::stoul(options["--lc-port"])));
    parlo::service::Auth::Authentication(
        static_cast<std::uint32_t>(std::stoul(options["--user"])), Utils::toUnicode(options["--token"]),
        Utils::toUnicode(options["--key"]), parlo::types::IMStatus::Online, &logged_in);
    const auto reports = std::make_shared<SendReports>();
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "send") {
            std::uint32_t peer = 0;
            int type = 0;
            std::string text;
            words >> peer >> type >> text;
            auto message = parlo::service::Message::CreateTextMessage(
                peer, static_cast<parlo::types::SessionType>(type), Utils::toUnicode(unhex(text)));
            parlo::service::Message::SendMessageW(message, reports, 0, parlo::types::DeviceType::Unknown);
        } else if (command == "burst") {
            std::uint32_t peer = 0;
            int count = 0;
            words >> peer >> count;
            for (int i = 0; i < count; ++i)
                parlo::service::Message::SendMessageW(
                    parlo::service::Message::CreateTextMessage(peer, parlo::types::SessionType::User,
                                                               L"burst " + std::to_wstring(i)),
                    reports, 0, parlo::types::DeviceType::Unknown);
        } else if (command == "picture") {
            std::uint32_t peer = 0, width = 0, height = 0;
            std::string url;
            words >> peer >> url >> width >> height;
            auto message = parlo::service::Message::CreateImageMessage(peer, parlo::types::SessionType::User,
                                                                       Utils::toUnicode(unhex(url)), width, height);
            parlo::service::Message::SendMessageW(message, reports, 0, parlo::types::DeviceType::Unknown);
        } else if (command == "file") {
            std::uint32_t peer = 0;
            std::string url, name, md5;
            std::uint64_t size = 0;
            words >> peer >> url >> name >> size >> md5;
            auto file = std::make_shared<parlo::types::MessageOfflineFile>();
            file->fileUrl = Utils::toUnicode(unhex(url));
            file->fileName = Utils::toUnicode(unhex(name));
            file->fileSize = size;
            file->fileMd5 = Utils::toUnicode(md5);
            // As a sending client offers it: named, and marked as an offer (operation 1).
            file->fileId = Utils::toUnicode("F-" + md5);
            file->offlineOp = 1;
            auto message = parlo::service::Message::CreateMessage(peer, parlo::types::SessionType::User, file);
            parlo::service::Message::SendMessageW(message, reports, 0, parlo::types::DeviceType::Unknown);
        } else if (command == "recall") {
            std::string id;
            words >> id;
            parlo::service::Message::RecallMessage(Utils::toUnicode(id), &recalled);
        } else if (command == "recalls") {
            for (std::string id; words >> id;) parlo::service::Message::RecallMessage(Utils::toUnicode(id), &recalled);
        } else if (command == "stored") {
            std::string id;
            words >> id;
            const auto item = parlo::service::Message::GetMessageById(Utils::toUnicode(id));
            say(item && !item->msgId.empty()
                    ? "stored " + id + " " + std::to_string(static_cast<int>(item->messageType)) + " " +
                          std::to_string(item->sendCode) + " " + std::to_string(item->msgTime)
                    : "missing " + id);
        } else if (command == "history") {
            std::uint32_t peer = 0;
            int type = 0;
            words >> peer >> type;
            history(peer, static_cast<parlo::types::SessionType>(type));
        } else if (command == "apply-friend" || command == "apply-group" || command == "apply-enter") {
            std::uint32_t target = 0;
            std::string text;
            words >> target >> text;
            const std::wstring content = Utils::toUnicode(unhex(text));
            if (command == "apply-friend")
                parlo::service::Friend::ApplyForFriend(target, content, 0,
                                                       &applied<parlo::service::result::BaseResult>);
            else if (command == "apply-group")
                parlo::service::Group::ApplyUserJoinGroup(target, content,
                                                          &applied<parlo::service::result::ApplyGroupResult>);
            else
                parlo::service::Enterprise::ApplyUserJoinEnter(target, content,
                                                               &applied<parlo::service::result::BaseResult>);
        } else if (command == "invite-group") {
            std::uint32_t group = 0, user = 0;
            std::string text;
            words >> group >> user >> text;
            parlo::service::Group::InviteUserJoinGroup(group, user, Utils::toUnicode(unhex(text)),
                                                       &applied<parlo::service::result::BaseResult>);
        } else if (command == "quit-group") {
            std::uint32_t group = 0;
            words >> group;
            parlo::service::Group::QuitGroup(group, &applied<parlo::service::result::BaseResult>);
        } else if (command == "invite-enter") {
            std::uint32_t enterprise = 0;
            std::string account, dept;
            words >> enterprise >> account >> dept;
            parlo::service::Enterprise::InviteUserJoinEnter(Utils::toUnicode(unhex(account)), L"", enterprise,
                                                            Utils::toUnicode(dept), L"",
                                                            &applied<parlo::service::result::BaseResult>);
        } else if (command == "quit") {
            break;
        }
    }
    SDKShutdown();
    return 0;
}
