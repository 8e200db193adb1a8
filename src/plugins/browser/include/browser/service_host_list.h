#pragma once

namespace qel::browser {

// Makes the layer's service-host list the hosts of the web configuration's page addresses that
// the plug-in knows (their pages get the page functions and the token); never a host a page
// names. Called at each sign-in: the hosts of an earlier sign-in, perhaps at another service, are
// trusted no more.
void trust_configured_service_hosts();

}  // namespace qel::browser
