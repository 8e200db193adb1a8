#pragma once

#include <string>

#include "interface/idll.h"

namespace qel::kx {

// Common part of a module object: its id is the module-id prefix followed by its file name, and destroying it
// releases the log object its module's sink holds.
class dll_object_base : public virtual idll {
public:
    explicit dll_object_base(const wchar_t* file_name);
    ~dll_object_base() override;

    const wchar_t* name() override;
    const wchar_t* file_name() override;

private:
    std::wstring file_name_;
    std::wstring id_;
};

}  // namespace qel::kx
