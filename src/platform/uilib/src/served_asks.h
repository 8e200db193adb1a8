#pragma once

#include <optional>

#include "uilib/types.h"

namespace UiLib {
class CPaintManagerUI;
}

namespace UiLib::detail {

// While it lives, what controls lying within `area` ask of the window's layout is taken as
// served: the caller lays them out itself right after (a list binding a row control it then
// places). Without it, their asks made while a paint laid them out would have the window
// painted again, for rows that paint already showed.
class served_asks {
public:
    served_asks(CPaintManagerUI* manager, const RECT& area);
    ~served_asks();
    served_asks(const served_asks&) = delete;
    served_asks& operator=(const served_asks&) = delete;

private:
    CPaintManagerUI* manager_;
    std::optional<RECT> outer_;
};

}  // namespace UiLib::detail
