#include "hook_api_impl.h"

#include "parlo_database/sql_exception.h"
#include "wide_text.h"

namespace parlo::sqlite {
namespace {

std::string text(sqlite3_value* value) {
    const unsigned char* bytes = sqlite3_value_text(value);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                               static_cast<std::size_t>(sqlite3_value_bytes(value)))
                 : std::string();
}

std::wstring text16(sqlite3_value* value) {
    const void* units = sqlite3_value_text16(value);
    return units ? detail::fromUtf16(units, static_cast<std::size_t>(sqlite3_value_bytes16(value)))
                 : std::wstring();
}

const void* blob(sqlite3_value* value, int& size) {
    const void* bytes = sqlite3_value_blob(value);
    size = sqlite3_value_bytes(value);
    return bytes;
}

}  // namespace

void HookApiImpl::check(int rc) {
    if (rc != SQLITE_OK) throw SqlException(rc, sqlite3_errmsg(handle_));
}

sqlite3_value* HookApiImpl::oldValue(int i) {
    sqlite3_value* value = nullptr;
    check(sqlite3_preupdate_old(handle_, i, &value));
    return value;
}

sqlite3_value* HookApiImpl::newValue(int i) {
    sqlite3_value* value = nullptr;
    check(sqlite3_preupdate_new(handle_, i, &value));
    return value;
}

int HookApiImpl::count() {
    return sqlite3_preupdate_count(handle_);
}

int HookApiImpl::getOldInt(int i) {
    return sqlite3_value_int(oldValue(i));
}
std::uint32_t HookApiImpl::getOldUInt(int i) {
    return static_cast<std::uint32_t>(sqlite3_value_int64(oldValue(i)));
}
std::int64_t HookApiImpl::getOldInt64(int i) {
    return sqlite3_value_int64(oldValue(i));
}
std::uint64_t HookApiImpl::getOldUInt64(int i) {
    return static_cast<std::uint64_t>(sqlite3_value_int64(oldValue(i)));
}
double HookApiImpl::getOldDouble(int i) {
    return sqlite3_value_double(oldValue(i));
}
std::string HookApiImpl::getOldText(int i) {
    return text(oldValue(i));
}
std::wstring HookApiImpl::getOldText16(int i) {
    return text16(oldValue(i));
}
const void* HookApiImpl::getOldBlob(int i, int& size) {
    return blob(oldValue(i), size);
}

int HookApiImpl::getNewInt(int i) {
    return sqlite3_value_int(newValue(i));
}
std::uint32_t HookApiImpl::getNewUInt(int i) {
    return static_cast<std::uint32_t>(sqlite3_value_int64(newValue(i)));
}
std::int64_t HookApiImpl::getNewInt64(int i) {
    return sqlite3_value_int64(newValue(i));
}
std::uint64_t HookApiImpl::getNewUInt64(int i) {
    return static_cast<std::uint64_t>(sqlite3_value_int64(newValue(i)));
}
double HookApiImpl::getNewDouble(int i) {
    return sqlite3_value_double(newValue(i));
}
std::string HookApiImpl::getNewText(int i) {
    return text(newValue(i));
}
std::wstring HookApiImpl::getNewText16(int i) {
    return text16(newValue(i));
}
const void* HookApiImpl::getNewBlob(int i, int& size) {
    return blob(newValue(i), size);
}

}  // namespace parlo::sqlite
