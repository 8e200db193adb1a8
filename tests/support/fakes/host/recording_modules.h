#pragma once

// Stand-ins for other plug-ins in tests: a module object that answers the interfaces it was
// given by name, and a base for interfaces that record their calls as text lines. The test
// owns both; release does nothing.
#include <map>
#include <string>
#include <vector>

#include "interface/idll.h"

namespace test_modules {

class answering_module : public qel::kx::idll {
public:
    void release() override {}
    const wchar_t* file_name() override { return L"answering_module"; }
    const wchar_t* name() override { return L"answering_module"; }
    bool query_interface(void** out, const wchar_t* name) override {
        const auto found = answers.find(name ? name : L"");
        if (!out || found == answers.end() || !found->second) return false;
        *out = found->second;
        return true;
    }
    std::map<std::wstring, qel::kx::interface_base*> answers;
};

template <class Interface>
class recorder : public Interface {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return Interface::interface_name; }
    std::vector<std::wstring> calls;

protected:
    void note(std::wstring line) { calls.push_back(std::move(line)); }
};

}  // namespace test_modules
