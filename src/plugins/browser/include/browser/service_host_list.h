#pragma once

namespace qel::browser {

// Puts the hosts of the web configuration's page addresses that the plug-in knows on the
// layer's service-host list (their pages get the page functions); never a host a page names.
void add_configured_service_hosts();

}  // namespace qel::browser
