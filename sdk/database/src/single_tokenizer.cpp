#include "single_tokenizer.h"

#include <cstring>
#include <string>

#include "utf8_length.h"

namespace parlo::sqlite {
namespace {

using database::kFtsKeyMark;

int tokenizerCreate(void* context, const char**, int, Fts5Tokenizer** instance) {
    *instance = static_cast<Fts5Tokenizer*>(context);
    return SQLITE_OK;
}

void tokenizerDelete(Fts5Tokenizer*) {}

// Length of the key run at `text`, 0 when it is not closed or is empty.
int keyRunLength(const char* text, int length) {
    if (length < 3 || text[0] != kFtsKeyMark) return 0;
    const void* end = std::memchr(text + 1, kFtsKeyMark, static_cast<std::size_t>(length - 1));
    const int run = end == nullptr ? 0 : static_cast<int>(static_cast<const char*>(end) - text) + 1;
    return run > 2 ? run : 0;
}

int tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int length,
             int (*token)(void*, int, const char*, int, int, int)) {
    // A key run opening the text files every character once more under the key, at the same
    // position; a query string opening with one looks for the keyed characters only.
    const int keyRun = keyRunLength(text, length);
    const bool query = (flags & FTS5_TOKENIZE_QUERY) != 0;
    std::string keyed(text, static_cast<std::size_t>(keyRun > 0 ? keyRun - 1 : 0));
    const std::size_t keyLength = keyed.size();
    for (int i = keyRun; i < length;) {
        int n = detail::utf8SequenceLength(static_cast<unsigned char>(text[i]));
        if (n > length - i) n = length - i;
        char lowered;
        const char* bytes = text + i;
        if (n == 1 && text[i] >= 'A' && text[i] <= 'Z') {
            lowered = static_cast<char>(text[i] - 'A' + 'a');
            bytes = &lowered;
        }
        if (keyLength == 0 || !query)
            if (int rc = token(context, 0, bytes, n, 0, 0); rc != SQLITE_OK) return rc;
        if (keyLength != 0) {
            keyed.replace(keyLength, std::string::npos, bytes, static_cast<std::size_t>(n));
            const int tflags = query ? 0 : FTS5_TOKEN_COLOCATED;
            if (int rc = token(context, tflags, keyed.data(), static_cast<int>(keyed.size()), 0, 0); rc != SQLITE_OK)
                return rc;
        }
        i += n;
    }
    return SQLITE_OK;
}

}  // namespace

fts5_tokenizer singleTokenizer = {tokenizerCreate, tokenizerDelete, tokenize};

void singleTokenizerDestroy(void*) {}

}  // namespace parlo::sqlite
