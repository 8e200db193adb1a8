#pragma once

#include <string>

namespace UiLib::RichUI {

// The integer "Status" of a picture element's JSON attributes (the message's extData, as the
// sender wrote it); false when there is none, it is no whole number, or the text is no object.
bool picture_attribute_status(const std::string& json, int& status);

}  // namespace UiLib::RichUI
