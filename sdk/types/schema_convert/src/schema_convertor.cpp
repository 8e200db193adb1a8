#include "parlo_schema_convert/schema_convertor.h"

#include "record_tables.h"

namespace parlo::common {

template <class Rpc>
typename schema::SdkOf<Rpc>::type SchemaConvertor::From(const Rpc& value) {
    using Sdk = typename schema::SdkOf<Rpc>::type;
    if constexpr (std::is_enum_v<Rpc>) {
        return schema::Value<Sdk, Rpc>::from(value);
    } else {
        Sdk record;
        schema::Fields<Sdk>::list::from(value, record);
        return record;
    }
}

template <class Sdk>
typename schema::RpcOf<Sdk>::type SchemaConvertor::To(const Sdk& value) {
    using Rpc = typename schema::RpcOf<Sdk>::type;
    if constexpr (std::is_enum_v<Sdk>) {
        return schema::Value<Sdk, Rpc>::to(value);
    } else {
        Rpc record;
        schema::Fields<Sdk>::list::to(value, record);
        return record;
    }
}

template <class Rpc>
requires std::is_class_v<Rpc> std::list<typename schema::SdkOf<Rpc>::type> SchemaConvertor::From(
    const std::vector<Rpc>& records) {
    std::list<typename schema::SdkOf<Rpc>::type> converted;
    for (const Rpc& record : records) converted.push_back(From(record));
    return converted;
}

template <class Sdk>
requires std::is_class_v<Sdk> std::vector<typename schema::RpcOf<Sdk>::type> SchemaConvertor::To(
    const std::list<Sdk>& records) {
    std::vector<typename schema::RpcOf<Sdk>::type> converted;
    converted.reserve(records.size());
    for (const Sdk& record : records) converted.push_back(To(record));
    return converted;
}

#define PARLO_SCHEMA_RECORD_OPERATIONS(Sdk, Rpc)                                 \
    template Sdk SchemaConvertor::From<Rpc>(const Rpc&);                         \
    template Rpc SchemaConvertor::To<Sdk>(const Sdk&);                           \
    template std::list<Sdk> SchemaConvertor::From<Rpc>(const std::vector<Rpc>&); \
    template std::vector<Rpc> SchemaConvertor::To<Sdk>(const std::list<Sdk>&);
PARLO_SCHEMA_RECORD_PAIRS(PARLO_SCHEMA_RECORD_OPERATIONS)
#undef PARLO_SCHEMA_RECORD_OPERATIONS

#define PARLO_SCHEMA_ENUM_OPERATIONS(Sdk, Rpc)           \
    template Sdk SchemaConvertor::From<Rpc>(const Rpc&); \
    template Rpc SchemaConvertor::To<Sdk>(const Sdk&);
PARLO_SCHEMA_ENUM_PAIRS(PARLO_SCHEMA_ENUM_OPERATIONS)
#undef PARLO_SCHEMA_ENUM_OPERATIONS

}  // namespace parlo::common
