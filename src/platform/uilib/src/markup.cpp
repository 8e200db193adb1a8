/*
 * Turns label markup into runs of plain text with a font, colour and link each, and escapes plain
 * text so that it survives that parsing. parse_markup walks the text once, collecting characters
 * in `pending` and keeping a stack of open tags; whenever a tag is met, the collected text becomes
 * a run in the state on top of the stack. Entities are decoded only after the tags are found, so
 * an escaped bracket can't open a tag.
 */
#include "markup.h"

#include "attributes.h"

namespace UiLib::detail {

namespace {

struct Entity {
    const wchar_t* name;
    wchar_t ch;
};
constexpr Entity kEntities[] = {
    {L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&lb;", L'{'}, {L"&rb;", L'}'}};

// Decodes in one pass and never reads its output again: "&amp;lt;" gives "&lt;", not "<". An "&"
// that starts no known entity is copied as it is.
std::wstring decode_entities(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        bool decoded = false;
        for (const Entity& e : kEntities) {
            if (text.compare(i, std::wcslen(e.name), e.name) == 0) {
                out += e.ch;
                i += std::wcslen(e.name);
                decoded = true;
                break;
            }
        }
        if (!decoded) {
            out += text[i++];
        }
    }
    return out;
}

struct State {
    int font = -1;
    DWORD color = 0;
    int link = -1;
    wchar_t kind = 0;  // the tag that opened this state
};

}  // namespace

// Replaces the characters decode_entities can produce, "&" among them, so decoding gives the text
// back unchanged: "a<b" becomes "a&lt;b".
std::wstring escape_markup(const std::wstring& text) {
    std::wstring out;
    for (wchar_t ch : text) {
        const Entity* entity = nullptr;
        for (const Entity& e : kEntities) {
            entity = e.ch == ch ? &e : entity;
        }
        if (entity) {
            out += entity->name;
        } else {
            out += ch;
        }
    }
    return out;
}

Markup parse_markup(const std::wstring& text) {
    Markup markup;
    std::vector<State> stack{State{}};
    std::wstring pending;
    // Must run before the stack changes, since the collected text belongs to the state that was on
    // top while it was read.
    auto flush = [&] {
        if (pending.empty()) {
            return;
        }
        const State& s = stack.back();
        markup.runs.push_back(MarkupRun{decode_entities(pending), s.font, s.color, s.link});
        pending.clear();
    };
    for (size_t i = 0; i < text.size();) {
        const wchar_t open = text[i];
        const wchar_t close = open == L'<' ? L'>' : open == L'{' ? L'}' : 0;
        const size_t end = close ? text.find(close, i + 1) : std::wstring::npos;
        // Ordinary characters and brackets that are never closed both end here, as text.
        if (end == std::wstring::npos) {
            pending += text[i++];
            continue;
        }
        const std::wstring tag = text.substr(i + 1, end - i - 1);
        const bool closing = !tag.empty() && tag[0] == L'/';
        const std::wstring body = closing ? tag.substr(1) : tag;
        const wchar_t kind = body.empty() ? 0 : body[0];
        // The letter must stand alone or be followed by a space: "f 2" is a tag, "font" is not.
        const bool known =
            (kind == L'a' || kind == L'f' || kind == L'c') && (body.size() == 1 || body[1] == L' ');
        // Only the opening bracket is taken as text, so a tag further in is still found: in "<x <f
        // 1>" the "<x " is text and "<f 1>" opens a font.
        if (!known || (closing && body.size() != 1)) {
            pending += text[i++];
            continue;
        }
        flush();
        i = end + 1;
        if (closing) {
            // Closes the innermost open tag of its kind (with whatever opened inside it).
            for (size_t k = stack.size(); k-- > 1;) {
                if (stack[k].kind == kind) {
                    // Closing a font drops a colour opened inside it as well. The bottom state is
                    // never removed, and a closing tag that matches nothing open disappears
                    // without effect.
                    stack.resize(k);
                    break;
                }
            }
            continue;
        }
        // Starts from a copy of the enclosing state, so a colour inside a link keeps the link and
        // its font.
        State next = stack.back();
        next.kind = kind;
        const std::wstring argument = body.size() > 2 ? decode_entities(body.substr(2)) : std::wstring();
        if (kind == L'f') {
            next.font = parse_int(argument.c_str());
        } else if (kind == L'c') {
            next.color = parse_color(argument.c_str());
        } else {
            next.link = static_cast<int>(markup.links.size());
            markup.links.push_back(argument);
        }
        stack.push_back(next);
    }
    flush();
    // A link that names no content stands for its text.
    for (size_t link = 0; link < markup.links.size(); ++link) {
        // Needs the last flush to have run, as it joins the link's runs: a link holding "ab" and a
        // coloured "cd" gets the content "abcd".
        if (markup.links[link].empty()) {
            for (const MarkupRun& run : markup.runs) {
                if (run.link == static_cast<int>(link)) {
                    markup.links[link] += run.text;
                }
            }
        }
    }
    return markup;
}

}  // namespace UiLib::detail
