#include "ferlo_host/presence_rules.h"

#include "interface/log_interface.h"

namespace ferlo {

int32_t bridge_presence(int32_t presence) {
    static constexpr int32_t values[] = {1, 2, 3, 4, 0};
    return presence >= presence_online && presence <= presence_offline ? values[presence] : -1;
}

void presence_rules::change_status(int32_t value) {
    QEL_LOG_INFO(L"dlg_ferlo_main::change_status(): status[%d]", value);
    if (host_.show_all_online()) return;
    const int32_t current = host_.presence();
    if (value == current) {
        QEL_LOG_ERROR(L"dlg_ferlo_main::change_status failed. old_status == status");
        return;
    }
    if (!host_.bridge_ready() || value < presence_online || value > presence_offline) return;
    if (current == presence_offline) {
        host_.authenticate(value);
        return;
    }
    // The stored presence changes when the service confirms it.
    host_.remember_presence(current);
    host_.draw(value);
    host_.change_bridge_presence(bridge_presence(value));
}

void presence_rules::choose_online() {
    if (force_out) {
        QEL_LOG_ERROR(L"dlg_ferlo_main::OnMenuStatusOnline force_out_ is true.");
        host_.ask_update_again();
        return;
    }
    offline_by_user = false;
    change_status(presence_online);
}

void presence_rules::choose(int32_t value) {
    offline_by_user = false;
    change_status(value);
}

void presence_rules::choose_offline() {
    if (host_.presence() == presence_offline) {
        QEL_LOG_ERROR(L"dlg_ferlo_main::OnMenuStatusOffline status == qel::estatus::e_status_offline.");
        return;
    }
    offline_by_user = true;
    change_status(presence_offline);
}

void presence_rules::on_idle_tick(uint64_t idle_ms) {
    const uint64_t limit = static_cast<uint64_t>(settings.state_time > 0 ? settings.state_time : 0) * 60000u;
    const bool idle = idle_ms > limit;
    if (settings.state_unctrl_cancle_leave && settings.state_delay && idle) {
        if (host_.presence() == presence_online) {
            change_status(settings.state_display_busy);
            away_by_idle = 1;
            idle_away = true;
        }
    } else if (away_by_idle == 1) {
        const int32_t current = host_.presence();
        if (current == presence_away || current == presence_busy) {
            change_status(presence_online);
            idle_away = false;
        }
    }
    if (away_by_idle && settings.lock_by_unctrl && idle) host_.lock_client();
}

void presence_rules::on_network(bool connected) {
    const int32_t current = host_.presence();
    if (connected) {
        if (offline_by_user || current < presence_offline) return;
        QEL_LOG_INFO(L"dlg_ferlo_main::on_nic_status(): network restore, begin quick login im");
        const int32_t wanted = host_.remembered_presence();
        if (wanted != presence_offline) host_.authenticate(wanted);
        return;
    }
    if (current == presence_offline) return;
    QEL_LOG_INFO(L"dlg_ferlo_main::on_nic_status(): network disconnect, begin disconnect long");
    host_.remember_presence(current);
    host_.set_presence(presence_offline);
    host_.draw(presence_offline);
    host_.announce_disconnect();
}

void presence_rules::on_own_presence_update() {
    int32_t value = host_.presence();
    if (value == presence_online) {
        away_by_idle = 0;
    } else if ((value == presence_busy || value == presence_away) && idle_away && away_by_idle == 0) {
        host_.set_presence(presence_online);
        idle_away = false;
        value = presence_online;
    }
    host_.draw(value);
}

void presence_rules::on_login(int32_t value) {
    host_.set_presence(value);
    host_.draw(value);
    if (value == presence_online) away_by_idle = 0;
    QEL_LOG_INFO(L"dlg_ferlo_main::on_im_reg_ret status=%d!", value);
}

}  // namespace ferlo
