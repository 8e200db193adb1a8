#include "parlo_core/utils.h"
#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::common {

namespace {

template <class Target, class Source, class Convert>
Target convertEach(const Source& values, Convert convert) {
    Target converted;
    for (const auto& value : values) converted.insert(converted.end(), convert(value));
    return converted;
}

uint32_t unsignedBits(int32_t id) {
    return static_cast<uint32_t>(id);
}

int32_t signedBits(uint32_t id) {
    return static_cast<int32_t>(id);
}

}  // namespace

std::list<uint32_t> SchemaConvertor::From(const std::vector<int32_t>& ids) {
    return convertEach<std::list<uint32_t>>(ids, unsignedBits);
}

std::list<uint32_t> SchemaConvertor::From(const std::set<int32_t>& ids) {
    return convertEach<std::list<uint32_t>>(ids, unsignedBits);
}

std::list<std::wstring> SchemaConvertor::From(const std::set<std::string>& texts) {
    return convertEach<std::list<std::wstring>>(texts, Utils::toUnicode);
}

std::vector<int32_t> SchemaConvertor::To(const std::list<uint32_t>& ids) {
    return convertEach<std::vector<int32_t>>(ids, signedBits);
}

std::set<int32_t> SchemaConvertor::ToSet(const std::list<uint32_t>& ids) {
    return convertEach<std::set<int32_t>>(ids, signedBits);
}

std::set<std::string> SchemaConvertor::To(const std::list<std::wstring>& texts) {
    return convertEach<std::set<std::string>>(texts, Utils::toUTF8);
}

}  // namespace parlo::common
