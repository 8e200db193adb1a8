#include "parlo_database/sql_functions.h"

#include <cstring>
#include <sqlite3.h>

#include "parlo_database/pinyin.h"
#include "pinyin_text.h"
#include "single_tokenizer.h"

namespace parlo::sqlite {
namespace {

// Limits of the built texts, without their NUL.
constexpr std::size_t kPinyinLimit = 511;
constexpr std::size_t kInitialLimit = 63;

// The frame of "pinyin" and "initial": every reading of every Han character of the argument
// (in the table's order), and ASCII letters and digits as they are, cut at a whole piece.
template <std::size_t Limit, bool InitialsOnly>
void spellFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) != SQLITE_TEXT) return;
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto length = static_cast<std::size_t>(sqlite3_value_bytes(argv[0]));
    char buffer[Limit + 1];
    database::detail::BoundedText built(buffer, sizeof buffer);
    database::detail::forEachSpelledCharacter(
        text, length, [&](const char* letter) { built.append(letter, 1); },
        [&](char32_t character) {
            int count = 1;
            for (int pass = 0; pass < count; ++pass) {
                const char* syllable = database::pinyinReading(character, pass, count);
                built.append(syllable, InitialsOnly ? 1 : std::strlen(syllable));
            }
        });
    sqlite3_result_text(context, buffer, static_cast<int>(built.length()), SQLITE_TRANSIENT);
}

// The registration's context, handed out as the tokenizer instance.
int tokenizerContext;

}  // namespace

fts5_api* getFts5Api(sqlite3* handle) {
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}

int registerFunctions(sqlite3* handle) {
    sqlite3_create_function(handle, "pinyin", 1, SQLITE_UTF8, nullptr, spellFunction<kPinyinLimit, false>,
                            nullptr, nullptr);
    sqlite3_create_function(handle, "initial", 1, SQLITE_UTF8, nullptr, spellFunction<kInitialLimit, true>,
                            nullptr, nullptr);
    fts5_api* api = getFts5Api(handle);
    if (api == nullptr) return SQLITE_ERROR;
    return api->xCreateTokenizer(api, "single", &tokenizerContext, &singleTokenizer, singleTokenizerDestroy);
}

}  // namespace parlo::sqlite
