#pragma once

#include <cstdint>
#include <string>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

namespace qel::kx {

// A reference-counted wide string handed across modules inside events and interface results.
// Its operations take no lock: a holder shared between threads guards reads with lock/unlock.
class istr : public interface_base {
public:
    static constexpr const wchar_t* interface_name = interface_names::istr;

    // Valid until the next change.
    virtual const wchar_t* c_str() = 0;
    virtual int32_t length() = 0;
    // An empty source leaves the text unchanged.
    virtual void assign_string(const std::wstring& text) = 0;
    // A null source leaves the text unchanged; an empty one clears it.
    virtual void assign(const wchar_t* text) = 0;
    // Scans left to right and resumes after each inserted replacement, so a replacement that
    // contains the search text terminates; an empty search text changes nothing.
    virtual void replace_all(const wchar_t* search, const wchar_t* replacement) = 0;
};

// The text of a string object; empty for none.
inline std::wstring istr_text(istr* text) {
    return text && text->c_str() ? std::wstring(text->c_str()) : std::wstring();
}
// The same for a string object an event carries in one of its words.
inline std::wstring istr_text(std::intptr_t word) {
    return istr_text(reinterpret_cast<istr*>(word));
}

class str_impl : public istr {
public:
    str_impl() = default;
    explicit str_impl(std::wstring text) : text_(std::move(text)) {}

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override;
    const wchar_t* c_str() override;
    int32_t length() override;
    void assign_string(const std::wstring& text) override;
    void assign(const wchar_t* text) override;
    void replace_all(const wchar_t* search, const wchar_t* replacement) override;

private:
    std::wstring text_;
};

}  // namespace qel::kx
