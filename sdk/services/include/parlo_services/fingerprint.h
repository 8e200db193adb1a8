#pragma once

// The fingerprint of a request's arguments: the values by which an identical running request is
// recognised. The rules apply to the arguments as the caller passes them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "parlo/handler/send_message_handler.h"
#include "parlo/types/message.h"

namespace parlo::manager {

// The values of a call's arguments, in order. Calls have a few: up to four are kept in place (a
// request's start builds one and the filter keeps it), a longer list moves to the heap.
class Fingerprint {
public:
    using value_type = std::uint64_t;
    using iterator = std::uint64_t*;
    using const_iterator = const std::uint64_t*;

    Fingerprint() = default;
    Fingerprint(std::initializer_list<std::uint64_t> values) {
        for (const std::uint64_t value : values) push_back(value);
    }
    Fingerprint(const Fingerprint& other) { *this = other; }
    Fingerprint(Fingerprint&& other) noexcept { *this = std::move(other); }
    Fingerprint& operator=(const Fingerprint& other) {
        if (this == &other) return *this;
        clear();
        for (const std::uint64_t value : other) push_back(value);
        return *this;
    }
    Fingerprint& operator=(Fingerprint&& other) noexcept {
        if (this == &other) return *this;
        inPlace_ = other.inPlace_;
        spilled_ = std::move(other.spilled_);
        size_ = other.size_;
        other.clear();
        return *this;
    }

    void push_back(std::uint64_t value) {
        if (size_ < inPlace_.size()) {
            inPlace_[size_++] = value;
            return;
        }
        if (size_ == inPlace_.size()) spilled_.assign(inPlace_.begin(), inPlace_.end());
        spilled_.push_back(value);
        ++size_;
    }
    void clear() {
        spilled_.clear();
        size_ = 0;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    iterator begin() { return size_ <= inPlace_.size() ? inPlace_.data() : spilled_.data(); }
    iterator end() { return begin() + size_; }
    const_iterator begin() const { return size_ <= inPlace_.size() ? inPlace_.data() : spilled_.data(); }
    const_iterator end() const { return begin() + size_; }

    friend bool operator==(const Fingerprint& a, const Fingerprint& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::array<std::uint64_t, 4> inPlace_{};
    std::vector<std::uint64_t> spilled_;  // all the values, once there are more than four
    std::size_t size_ = 0;
};

namespace fingerprint {

// 32-bit FNV-1a (offset basis 2166136261, prime 16777619).
std::uint64_t fnv1a(const void* data, std::size_t size);
std::uint64_t ofText(std::string_view text);
// Over the text's UTF-16 code units, low byte first.
std::uint64_t ofWide(std::wstring_view text);
// Over the eight bytes, low byte first; negative zero counts as zero.
std::uint64_t ofDouble(double value);
// Over the message id; 0 for no message.
std::uint64_t ofMessage(const std::shared_ptr<types::MessageItem>& message);
// The warning for an argument without a rule, with its readable type name.
void warnUnknown(const char* typeName);

template <class T>
inline constexpr bool isTextConstant = (std::is_array_v<T> &&
                                        std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) ||
                                       std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

template <class T>
inline constexpr bool hasScalarRule =
    std::is_integral_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, std::wstring> || std::is_same_v<T, double> ||
    std::is_same_v<T, std::shared_ptr<types::MessageItem>> || isTextConstant<T>;

// The application's listener of a send or resend, as the caller passes it (the interface or its
// own class derived from it): it has no value of its own, so it counts as 0 after the warning, and
// a resend with any listener joins the running one.
template <class T>
inline constexpr bool isSendHandler = std::is_base_of_v<handler::ISendMessageHandler, std::remove_cv_t<T>>;
template <class T>
struct isHandlerPointer
    : std::bool_constant<std::is_pointer_v<T> && isSendHandler<std::remove_pointer_t<T>>> {};
template <class T>
struct isHandlerPointer<std::shared_ptr<T>> : std::bool_constant<isSendHandler<T>> {};

template <class T>
struct isCollection : std::false_type {};
template <class E, class A>
struct isCollection<std::vector<E, A>> : std::true_type {};
template <class E, class A>
struct isCollection<std::list<E, A>> : std::true_type {};
template <class E, class C, class A>
struct isCollection<std::set<E, C, A>> : std::true_type {};
template <class E, class H, class Q, class A>
struct isCollection<std::unordered_set<E, H, Q, A>> : std::true_type {};

template <class T>
std::uint64_t widened(T value) {
    if constexpr (std::is_signed_v<T>)
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    else
        return static_cast<std::uint64_t>(value);
}

template <class T>
std::uint64_t scalarValue(const T& argument) {
    if constexpr (std::is_enum_v<T>)
        return widened(static_cast<std::underlying_type_t<T>>(argument));
    else if constexpr (std::is_integral_v<T>)
        return widened(argument);
    else if constexpr (std::is_same_v<T, std::string>)
        return ofText(argument);
    else if constexpr (std::is_same_v<T, std::wstring>)
        return ofWide(argument);
    else if constexpr (std::is_same_v<T, double>)
        return ofDouble(argument);
    else if constexpr (std::is_same_v<T, std::shared_ptr<types::MessageItem>>)
        return ofMessage(argument);
    else if constexpr (std::is_array_v<T>)
        return ofText(
            std::string_view(argument, std::find(argument, argument + std::extent_v<T>, '\0') - argument));
    else
        return ofText(argument ? std::string_view(argument) : std::string_view());
}

// The element values of a container, sorted, so that the order of its elements does not count.
template <class Container>
void appendSortedArgs(Fingerprint& hashes, const Container& container) {
    const std::size_t first = hashes.size();
    for (const auto& element : container) hashes.push_back(scalarValue(element));
    std::sort(hashes.begin() + static_cast<std::ptrdiff_t>(first), hashes.end());
}

// Appends the values of one argument; false for a type without a rule (a handler has one: 0).
template <class T>
bool append(Fingerprint& hashes, const T& argument) {
    if constexpr (hasScalarRule<T>) {
        hashes.push_back(scalarValue(argument));
        return true;
    } else if constexpr (isCollection<T>::value) {
        if constexpr (hasScalarRule<typename T::value_type>) {
            appendSortedArgs(hashes, argument);
            return true;
        } else {
            // Records without a rule: each is unknown on its own.
            for (std::size_t i = 0; i < argument.size(); ++i) {
                warnUnknown(typeid(typename T::value_type).name());
                hashes.push_back(0);
            }
            return false;
        }
    }
    warnUnknown(typeid(T).name());
    hashes.push_back(0);
    return isHandlerPointer<T>::value;
}

}  // namespace fingerprint

// The fingerprint of a call; none when an argument has no rule (a record, whose differing contents
// must not be joined), so that the call neither joins another nor is joined.
template <class... Args>
std::optional<Fingerprint> fingerprintOf(const Args&... arguments) {
    Fingerprint hashes;
    bool known = true;
    ((known = fingerprint::append(hashes, arguments) && known), ...);
    if (!known) return std::nullopt;
    return hashes;
}

}  // namespace parlo::manager
