#pragma once

namespace qel::browser {

// Makes the layer's service list the origins of the web configuration's page addresses that the
// plug-in knows (their pages get the page functions and the token); never an origin a page
// names. Called at each sign-in: the origins of an earlier sign-in, perhaps at another service,
// are trusted no more.
void trust_configured_service_origins();

}  // namespace qel::browser
