#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <type_traits>
#include <vector>

#include "parlo_core/utils.h"
#include "parlo_schema_convert/schema_convertor.h"

// The machinery the record tables are written in: a field is a pair of members (SDK record and
// RPC struct) with the RPC struct's setter, and a record's fields are a list of them in
// declaration order. Both directions of every pair come from the one table.
namespace parlo::common::schema {

// How one value crosses: `from` the RPC side, `to` the RPC side.
template <class Sdk, class Rpc>
struct Value;

template <>
struct Value<std::wstring, std::string> {
    static std::wstring from(const std::string& text) { return Utils::toUnicode(text); }
    static std::string to(const std::wstring& text) { return Utils::toUTF8(text); }
};

// Signed and unsigned of one width keep their bits.
template <class Sdk, class Rpc>
requires std::is_integral_v<Sdk> && std::is_integral_v<Rpc> &&
    (sizeof(Sdk) == sizeof(Rpc)) struct Value<Sdk, Rpc> {
    static Sdk from(Rpc value) { return static_cast<Sdk>(value); }
    static Rpc to(Sdk value) { return static_cast<Rpc>(value); }
};

// Enumerations keep their numbers, whether the RPC side is an enumeration or a plain i32.
template <class Sdk, class Rpc>
requires std::is_enum_v<Sdk> &&(std::is_enum_v<Rpc> || std::is_same_v<Rpc, int32_t>)struct Value<Sdk, Rpc> {
    static Sdk from(Rpc value) { return static_cast<Sdk>(static_cast<int32_t>(value)); }
    static Rpc to(Sdk value) { return static_cast<Rpc>(static_cast<int32_t>(value)); }
};

// The device kinds are numbered differently on the two sides.
template <>
struct Value<types::DeviceType, int32_t> {
    static types::DeviceType from(int32_t value) {
        return common::from(static_cast<rpc::shared::DeviceType::type>(value));
    }
    static int32_t to(types::DeviceType value) { return static_cast<int32_t>(common::from(value)); }
};

template <class Sdk, class Rpc>
struct Value<std::list<Sdk>, std::vector<Rpc>> {
    static std::list<Sdk> from(const std::vector<Rpc>& records) { return SchemaConvertor::From(records); }
    static std::vector<Rpc> to(const std::list<Sdk>& records) { return SchemaConvertor::To(records); }
};

template <class Class, class Member>
Member memberType(Member Class::*);

template <auto SdkMember, auto RpcMember, auto RpcSetter>
struct Field {
    using Crossing = Value<decltype(memberType(SdkMember)), decltype(memberType(RpcMember))>;

    template <class Sdk, class Rpc>
    static void from(const Rpc& rpc, Sdk& record) {
        record.*SdkMember = Crossing::from(rpc.*RpcMember);
    }
    template <class Sdk, class Rpc>
    static void to(const Sdk& record, Rpc& rpc) {
        (rpc.*RpcSetter)(Crossing::to(record.*SdkMember));
    }
};

template <class... Fields>
struct FieldList {
    template <class Sdk, class Rpc>
    static void from(const Rpc& rpc, Sdk& record) {
        (Fields::from(rpc, record), ...);
    }
    template <class Sdk, class Rpc>
    static void to(const Sdk& record, Rpc& rpc) {
        (Fields::to(record, rpc), ...);
    }
};

// Fields<Sdk>::list: the record's table (record_tables.h).
template <class Sdk>
struct Fields;

}  // namespace parlo::common::schema

// A field of the same name on both sides, inside a table where Sdk and Rpc name the pair.
#define PARLO_FIELD(name) ::parlo::common::schema::Field<&Sdk::name, &Rpc::name, &Rpc::__set_##name>
