#pragma once

// The texts by which modules address each other: module ids ("idll." followed by the module's
// file name) and the names of the interfaces inside modules. They travel between modules as
// they are, so each is spelled here and nowhere else.

namespace qel::kx::module_files {
inline constexpr const wchar_t* log = L"log.dll";
inline constexpr const wchar_t* data = L"data.dll";
}  // namespace qel::kx::module_files

namespace qel::kx::module_ids {
inline constexpr const wchar_t* prefix = L"idll.";
inline constexpr const wchar_t* log = L"idll.log.dll";
inline constexpr const wchar_t* data = L"idll.data.dll";
inline constexpr const wchar_t* svcbridge = L"idll.svcbridge.dll";
inline constexpr const wchar_t* statebank = L"idll.statebank.dll";
}  // namespace qel::kx::module_ids

namespace qel::kx::interface_names {
inline constexpr const wchar_t* imain = L"imain";
inline constexpr const wchar_t* ilog = L"ilog";
inline constexpr const wchar_t* istr = L"istr";
inline constexpr const wchar_t* ipemo_op = L"ipemo_op";
inline constexpr const wchar_t* IImAuth = L"IImAuth";
// The module object itself, as every module answers it.
inline constexpr const wchar_t* idll = L"idll";
// The data component's six database handles.
inline constexpr const wchar_t* isqlite3_db = L"isqlite3_db";
inline constexpr const wchar_t* isys_cfg = L"isys_cfg";
inline constexpr const wchar_t* ient_db = L"ient_db";
inline constexpr const wchar_t* ibiz_db = L"ibiz_db";
inline constexpr const wchar_t* iui_cfg_db = L"iui_cfg_db";
inline constexpr const wchar_t* icef_db = L"icef_db";
}  // namespace qel::kx::interface_names
