#pragma once

namespace statebank {

// A manager of the global data: one per process, owned and destroyed by the module object, so
// release does nothing. Its lock is the base's critical section.
template <class Interface>
class manager : public Interface {
public:
    explicit manager(const wchar_t* interface_name) : interface_name_(interface_name) {}
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name_; }

private:
    const wchar_t* interface_name_;
};

}  // namespace statebank
