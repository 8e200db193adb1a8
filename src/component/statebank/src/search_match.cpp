#include "statebank/search_match.h"

namespace statebank {
namespace {

constexpr int32_t kMaxWritten = kMatchBufferSize - 1;

wchar_t upper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// A text character against an upper-cased keyword character.
bool same(wchar_t text, wchar_t keyword) {
    return upper(text) == keyword;
}

bool is_number_part(wchar_t c) {
    return (c >= L'0' && c <= L'9') || c == L' ' || c == L'-';
}

// The characters of one attempt, from the buffer's start, always null-terminated.
class highlight_writer {
public:
    explicit highlight_writer(wchar_t* buffer) : buffer_(buffer) { restart(); }
    void restart() {
        size_ = 0;
        buffer_[0] = 0;
    }
    void add(wchar_t c) {
        if (size_ >= kMaxWritten) return;
        buffer_[size_++] = c;
        buffer_[size_] = 0;
    }
    bool empty() const { return size_ == 0; }

private:
    wchar_t* buffer_;
    int32_t size_ = 0;
};

bool text_at(const std::wstring& keyword, const wchar_t* start, highlight_writer& out) {
    for (wchar_t k : keyword) {
        if (!*start || !same(*start, k)) return false;
        out.add(*start++);
    }
    return true;
}

bool full_pinyin_at(const pinyin_table& table, const std::wstring& keyword, const wchar_t* start,
                    highlight_writer& out) {
    size_t at = 0;
    for (const wchar_t* c = start; *c; ++c) {
        const wchar_t* syllable = table.syllable(*c);
        if (pinyin_table::is_chinese(*c) && !syllable) continue;  // no reading: skipped, the run goes on
        if (syllable) {
            for (const wchar_t* letter = syllable; *letter && at < keyword.size(); ++letter, ++at) {
                if (*letter != keyword[at]) return false;
            }
        } else if (!same(*c, keyword[at++])) {
            return false;
        }
        out.add(*c);
        if (at == keyword.size()) return true;
    }
    return false;
}

wchar_t initial_of(const pinyin_table& table, wchar_t c) {
    const wchar_t* syllable = table.syllable(c);
    return syllable ? syllable[0] : upper(c);
}

bool initials_at(const pinyin_table& table, const std::wstring& keyword, const wchar_t* start,
                 highlight_writer& out) {
    for (wchar_t k : keyword) {
        if (!*start || initial_of(table, *start) != k) return false;
        out.add(*start++);
    }
    return true;
}

bool number_at(const std::wstring& keyword, const wchar_t* start, highlight_writer& out) {
    size_t at = 0;
    for (const wchar_t* c = start; *c && at < keyword.size(); ++c) {
        if (same(*c, keyword[at])) {
            out.add(*c);
            ++at;
        } else if (*c == L' ' || *c == L'-') {
            if (!out.empty()) out.add(*c);
        } else {
            return false;
        }
    }
    return at == keyword.size();
}

// Tries `rule` at every starting position of the text, restarting the highlight each time.
template <class Rule>
bool at_any_start(const wchar_t* text, highlight_writer& out, Rule rule) {
    for (const wchar_t* start = text; *start; ++start) {
        out.restart();
        if (rule(start)) return true;
    }
    return false;
}

}  // namespace

normalised_keyword normalise(const wchar_t* keyword, keyword_variant variant, bool exclude_number) {
    std::wstring text = keyword ? keyword : L"";
    const size_t begin = text.find_first_not_of(L' ');
    text = begin == std::wstring::npos ? L"" : text.substr(begin, text.find_last_not_of(L' ') - begin + 1);
    bool chinese = false;
    bool number_like = true;
    for (wchar_t& c : text) {
        chinese = chinese || pinyin_table::is_chinese(c);
        number_like = number_like && is_number_part(c);
        c = upper(c);
    }
    normalised_keyword result{std::move(text),
                              chinese ? mode_text : mode_text | mode_full_pinyin | mode_initials};
    bool with_number = false;
    switch (variant) {
        case keyword_variant::a:
        case keyword_variant::d:
            with_number = number_like;
            break;
        case keyword_variant::b:
            with_number = !exclude_number;
            break;
        case keyword_variant::c:
            with_number = !exclude_number && number_like;
            break;
    }
    if (with_number) result.mode |= mode_number;
    return result;
}

int32_t match_text(const pinyin_table& table, int32_t mode, const std::wstring& keyword, const wchar_t* text,
                   wchar_t* highlight) {
    if (keyword.empty() || !text || !*text) return kind_none;
    highlight_writer out(highlight);
    if ((mode & mode_text) &&
        at_any_start(text, out, [&](const wchar_t* start) { return text_at(keyword, start, out); }))
        return kind_text;
    if ((mode & mode_full_pinyin) && at_any_start(text, out, [&](const wchar_t* start) {
            return full_pinyin_at(table, keyword, start, out);
        }))
        return kind_full_pinyin;
    if ((mode & mode_initials) && at_any_start(text, out, [&](const wchar_t* start) {
            return initials_at(table, keyword, start, out);
        }))
        return kind_initials;
    return kind_none;
}

int32_t match_number(const std::wstring& keyword, const wchar_t* text, wchar_t* highlight) {
    if (keyword.empty() || !text || !*text) return kind_none;
    highlight_writer out(highlight);
    return at_any_start(text, out, [&](const wchar_t* start) { return number_at(keyword, start, out); })
               ? kind_number
               : kind_none;
}

void write_pinyin(const pinyin_table& table, const wchar_t* text, wchar_t* full, wchar_t* initials) {
    if (!text) return;
    int32_t full_size = -1;  // -1 until the first character that gives something
    int32_t initials_size = 0;
    auto put = [](wchar_t* buffer, int32_t& size, wchar_t c) {
        if (size < kMaxWritten) buffer[size++] = c;
        buffer[size] = 0;
    };
    for (const wchar_t* c = text; *c; ++c) {
        const wchar_t* syllable = table.syllable(*c);
        if (pinyin_table::is_chinese(*c) && !syllable) continue;
        if (full_size < 0) full_size = 0;
        if (syllable) {
            for (const wchar_t* letter = syllable; *letter; ++letter) put(full, full_size, *letter);
            put(initials, initials_size, syllable[0]);
        } else {
            put(full, full_size, *c);
            put(initials, initials_size, *c);
        }
    }
}

}  // namespace statebank
