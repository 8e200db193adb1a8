/*
 * Lets the user choose chats for a link and sends it to each of them. DoShareLinkMsg gets a map of
 * ids and names from the chooser, sorts each id into group, own-device or one-to-one chat, and
 * fills a ShareLinkManager with one packet per chat before starting it.
 */
#include "talkpane/share_link.h"

#include <ctime>

#include "talkpane/global_reads.h"
#include "interface/popkit_interface.h"
#include "interface/talkpane_interface.h"
#include "talkpane/sharelinkmanager.h"
#include "talkpane/util.h"

namespace qel::talkpane::session_pack_manager {

namespace {

constexpr int32_t most_chats = 10;

bool is_known_group(const std::wstring& id) {
    uint32_t number = 0;
    auto* data = reads::global_data();
    if (!data || !reads::number_of(id, number)) return false;
    return reads::under_lock(
        data->tribe_mgr.get(), [&](glb::itribe_mgr& tribes) { return tribes.has_tribe(number); }, false);
}

// The group test comes first and decides even if the id is also the user's own. An id that is no
// number, or missing global data, counts as no group.
int32_t chat_type_of(const std::wstring& id) {
    if (is_known_group(id)) return e_tribe_chat;
    return id == get_my_id() ? e_d2d_chat : e_single_chat;
}

// Null when the host or the panel is not available; otherwise the caller must release the result.
popkit::ichoose_user_panel* picker() {
    void* found = nullptr;
    auto* host = services().host;
    if (!host ||
        !host->query_interface_ex(&found, kx::module_ids::popkit,
                                  popkit::ichoose_user_panel::interface_name) ||
        !found)
        return nullptr;
    return static_cast<popkit::ichoose_user_panel*>(found);
}

}  // namespace

void DoShareLinkMsg(const std::wstring& title, const std::wstring& text, const std::wstring& image_url,
                    const std::wstring& link_url, const std::wstring& source) {
    if (title.empty() || link_url.empty()) return;
    auto* chooser = picker();
    if (!chooser) return;
    kx::istr2str_map* chosen = nullptr;
    const bool confirmed = chooser->choose_share_link_users(nullptr, most_chats, &chosen);
    chooser->release();
    kx::iface_holder<kx::istr2str_map> map(chosen);
    if (!confirmed || !chosen || chosen->empty()) return;

    auto* manager = new ShareLinkManager;
    for (chosen->move_first(); !chosen->is_end(); chosen->move_next()) {
        const std::wstring id = chosen->key() ? chosen->key() : L"";
        if (id.empty()) continue;
        // Each chat needs its own packet, because the worker later writes session data into it.
        auto packet = std::make_shared<packet_link_share>();
        packet->SessionId = id;
        packet->MsgTime = static_cast<int64_t>(std::time(nullptr));
        packet->Title = title;
        packet->Text = text;
        packet->ImageUrl = image_url;
        packet->LinkUrl = link_url;
        packet->From = source;
        manager->InsertPacket(chat_type_of(id), id, chosen->value() ? chosen->value() : L"", packet);
    }
    // False means no packet was inserted, and the manager is still ours to delete. After true it
    // deletes itself, so it must not be touched again.
    if (!manager->SendPacket()) delete manager;
}

}  // namespace qel::talkpane::session_pack_manager
