#include "hook_api_impl.h"

#include "parlo_database/sql_exception.h"

namespace parlo::sqlite {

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

auto HookApiImpl::oldValues() {
    return detail::ValueReader([this](int i) { return oldValue(i); });
}

auto HookApiImpl::newValues() {
    return detail::ValueReader([this](int i) { return newValue(i); });
}

int HookApiImpl::count() {
    return sqlite3_preupdate_count(handle_);
}

int HookApiImpl::getOldInt(int i) {
    return oldValues().getInt(i);
}
std::uint32_t HookApiImpl::getOldUInt(int i) {
    return static_cast<std::uint32_t>(oldValues().getInt64(i));
}
std::int64_t HookApiImpl::getOldInt64(int i) {
    return oldValues().getInt64(i);
}
std::uint64_t HookApiImpl::getOldUInt64(int i) {
    return oldValues().getUInt64(i);
}
double HookApiImpl::getOldDouble(int i) {
    return oldValues().getDouble(i);
}
std::string HookApiImpl::getOldText(int i) {
    return oldValues().getText(i);
}
std::wstring HookApiImpl::getOldText16(int i) {
    return oldValues().getText16(i);
}
const void* HookApiImpl::getOldBlob(int i, int& size) {
    return oldValues().getBlob(i, size);
}

int HookApiImpl::getNewInt(int i) {
    return newValues().getInt(i);
}
std::uint32_t HookApiImpl::getNewUInt(int i) {
    return static_cast<std::uint32_t>(newValues().getInt64(i));
}
std::int64_t HookApiImpl::getNewInt64(int i) {
    return newValues().getInt64(i);
}
std::uint64_t HookApiImpl::getNewUInt64(int i) {
    return newValues().getUInt64(i);
}
double HookApiImpl::getNewDouble(int i) {
    return newValues().getDouble(i);
}
std::string HookApiImpl::getNewText(int i) {
    return newValues().getText(i);
}
std::wstring HookApiImpl::getNewText16(int i) {
    return newValues().getText16(i);
}
const void* HookApiImpl::getNewBlob(int i, int& size) {
    return newValues().getBlob(i, size);
}

}  // namespace parlo::sqlite
