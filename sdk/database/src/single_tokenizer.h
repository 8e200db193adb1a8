#pragma once

#include <sqlite3.h>

#include "parlo_database/fts_key.h"

namespace parlo::sqlite {

// The FTS5 tokenizer "single": every UTF-8 character is one token (a stray byte too); ASCII
// upper-case letters are lowered, other characters match as they are. Offsets are reported as 0,
// the tables using it are contentless. One exception lets an index carry keys it can look up
// cheaply: a non-empty key run (parlo_database/fts_key.h) is the single token "\x1F<key>" (an
// unclosed or empty run stays characters).
extern fts5_tokenizer singleTokenizer;
void singleTokenizerDestroy(void* context);

}  // namespace parlo::sqlite
