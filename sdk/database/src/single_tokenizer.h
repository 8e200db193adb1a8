#pragma once

#include <sqlite3.h>

namespace parlo::sqlite {

// The FTS5 tokenizer "single": every UTF-8 character is one token (a stray byte too); ASCII
// upper-case letters are lowered, other characters match as they are. Offsets are reported as 0,
// the tables using it are contentless.
extern fts5_tokenizer singleTokenizer;
void singleTokenizerDestroy(void* context);

}  // namespace parlo::sqlite
