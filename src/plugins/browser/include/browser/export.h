#pragma once

// What browser.dll exports besides its module entry points: the page-bridge control that the
// other plug-ins link and embed.
#define BROWSER_API __attribute__((visibility("default")))
