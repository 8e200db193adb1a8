#include "single_tokenizer.h"

#include <cstring>

#include "utf8_length.h"

namespace parlo::sqlite {
namespace {

using database::kFtsKeyMark;

int tokenizerCreate(void* context, const char**, int, Fts5Tokenizer** instance) {
    *instance = static_cast<Fts5Tokenizer*>(context);
    return SQLITE_OK;
}

void tokenizerDelete(Fts5Tokenizer*) {}

// Length of the key run at `text`, 0 when it is not closed.
int keyRunLength(const char* text, int length) {
    if (length < 2 || text[0] != kFtsKeyMark) return 0;
    const void* end = std::memchr(text + 1, kFtsKeyMark, static_cast<std::size_t>(length - 1));
    return end == nullptr ? 0 : static_cast<int>(static_cast<const char*>(end) - text) + 1;
}

int tokenize(Fts5Tokenizer*, void* context, int, const char* text, int length,
             int (*token)(void*, int, const char*, int, int, int)) {
    for (int i = 0; i < length;) {
        if (const int run = keyRunLength(text + i, length - i); run > 2) {
            if (int rc = token(context, 0, text + i, run - 1, 0, 0); rc != SQLITE_OK) return rc;
            i += run;
            continue;
        }
        int n = detail::utf8SequenceLength(static_cast<unsigned char>(text[i]));
        if (n > length - i) n = length - i;
        char lowered;
        const char* bytes = text + i;
        if (n == 1 && text[i] >= 'A' && text[i] <= 'Z') {
            lowered = static_cast<char>(text[i] - 'A' + 'a');
            bytes = &lowered;
        }
        if (int rc = token(context, 0, bytes, n, 0, 0); rc != SQLITE_OK) return rc;
        i += n;
    }
    return SQLITE_OK;
}

}  // namespace

fts5_tokenizer singleTokenizer = {tokenizerCreate, tokenizerDelete, tokenize};

void singleTokenizerDestroy(void*) {}

}  // namespace parlo::sqlite
