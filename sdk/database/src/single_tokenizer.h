#pragma once

#include <sqlite3.h>

#include "parlo_database/fts_key.h"

namespace parlo::sqlite {

// The FTS5 tokenizer "single": every UTF-8 character is one token (a stray byte too); ASCII
// upper-case letters are lowered, other characters match as they are. Offsets are reported as 0,
// the tables using it are contentless. One exception lets an index answer searches limited to a
// key without reading the rest of it: a text opening with a key run (parlo_database/fts_key.h)
// files each of its characters also as "\x1F<key><character>" at the same position, and a query
// string opening with one looks for those keyed tokens only. A key run elsewhere is characters.
extern fts5_tokenizer singleTokenizer;
void singleTokenizerDestroy(void* context);

}  // namespace parlo::sqlite
