#include "single_tokenizer.h"

#include "utf8_length.h"

namespace parlo::sqlite {
namespace {

int tokenizerCreate(void* context, const char**, int, Fts5Tokenizer** instance) {
    *instance = static_cast<Fts5Tokenizer*>(context);
    return SQLITE_OK;
}

void tokenizerDelete(Fts5Tokenizer*) {}

int tokenize(Fts5Tokenizer*, void* context, int, const char* text, int length,
             int (*token)(void*, int, const char*, int, int, int)) {
    for (int i = 0; i < length;) {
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
