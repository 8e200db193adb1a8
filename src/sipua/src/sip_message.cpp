#include "sipua/sip_message.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "sipua/sdp.h"
#include "sipua/text_span.h"

namespace sipua {
namespace {

constexpr size_t shortest_message = 12;
constexpr size_t shortest_header_name = 2;
constexpr size_t longest_header_name = 19;

struct method_entry {
    const char* name;
    int32_t code;
};
constexpr method_entry methods[] = {
    {"REGISTER", SIP_REGISTER}, {"INVITE", SIP_INVITE},   {"BYE", SIP_BYE},
    {"CANCEL", SIP_CANCEL},     {"OPTIONS", SIP_OPTIONS}, {"ACK", SIP_ACK},
};

int32_t method_code(text_span token) {
    for (const method_entry& entry : methods) {
        if (token.equals(entry.name)) return entry.code;
    }
    return SIP_NO_METHOD;
}

// A response also names the REFER this side sends; a REFER request stays unknown (no call takes
// one), but without its answer a transfer could never be told accepted or refused.
int32_t response_method_code(text_span token) {
    return token.equals("REFER") ? SIP_REFER : method_code(token);
}

// The line at `at`: its text without the LF, and where the next one starts.
struct line_at {
    text_span text;
    const char* next;
    bool has_lf;
};
line_at next_line(const char* at, const char* end) {
    const char* lf = std::find(at, end, '\n');
    if (lf == end) return {{at, end}, end, false};
    return {{at, lf}, lf + 1, true};
}

// A challenge parameter's value: quoted up to the next quote, else up to white space.
text_span token_at(const char* at, const char* end) {
    if (at >= end || is_blank(*at)) return {at, at};
    if (*at == '"') {
        const char* close = std::find(at + 1, end, '"');
        return {at + 1, close};
    }
    const char* stop = std::find_if(at, end, is_blank);
    return {at, stop};
}

bool ends_uri(char c) {
    return !((c >= '#' && c <= ':') || (c >= '@' && c <= 'z'));
}

}  // namespace

const char* sip_method_name(int32_t method) {
    for (const method_entry& entry : methods) {
        if (entry.code == method) return entry.name;
    }
    return nullptr;
}

void sip_message::release() {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// One pass over the text; fields are copied only for the headers it knows.
class sip_message_parser {
public:
    explicit sip_message_parser(sip_message& message) : m_(message) {}

    bool run(const char* data, size_t length) {
        if (!data || length <= shortest_message) return false;
        const char* end = data + length;
        const line_at start = next_line(data, end);
        if (!start.has_lf || !start_line(start.text)) return false;
        const char* body = headers(start.next, end);
        const bool valid = !m_.from_.user.empty() && !m_.to_.user.empty() && m_.method_ != SIP_NO_METHOD;
        if (valid && (m_.method_ == SIP_INVITE || m_.method_ == SIP_ACK)) sdp_read_body(m_, {body, end});
        return valid;
    }

private:
    bool start_line(text_span line) {
        const char* space = line.find(' ');
        if (!space) return false;
        const text_span token{line.begin, space};
        if (token.size() < 3) return false;
        if (token.size() == 7 && std::memcmp(token.begin, "SIP/", 4) == 0) {
            m_.kind_ = SIP_KIND_RESPONSE;
            const char* at = space;
            while (at < line.end && is_blank(*at)) ++at;
            const char* after = nullptr;
            const uint32_t code = read_number(at, line.end, &after);
            if (code == 0) return false;
            m_.status_.code = int32_t(std::min<uint32_t>(code, INT32_MAX));
            const text_span reason = text_span{after, line.end}.trimmed();
            const size_t kept = std::min(reason.size(), sizeof(m_.status_.reason) - 1);
            std::memcpy(m_.status_.reason, reason.begin, kept);
            m_.status_.reason[kept] = 0;
            return true;
        }
        m_.kind_ = SIP_KIND_REQUEST;
        m_.method_ = method_code(token);
        if (m_.method_ == SIP_ACK) m_.kind_ = SIP_KIND_ACK;
        return m_.method_ != SIP_NO_METHOD;
    }

    // Reads header lines up to the line that ends the section; returns where the body starts.
    const char* headers(const char* at, const char* end) {
        while (at < end) {
            const line_at line = next_line(at, end);
            at = line.next;
            if (line.text.size() < 2) break;
            const char* colon = line.text.find(':');
            if (!colon) break;
            const size_t name_length = size_t(colon - line.text.begin);
            if (name_length < shortest_header_name || name_length > longest_header_name) continue;
            char name[longest_header_name + 1];
            for (size_t i = 0; i < name_length; ++i) {
                const char c = line.text.begin[i];
                name[i] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
            }
            name[name_length] = 0;
            header(name, {colon + 1, line.text.end});
        }
        if (!via_lines_.empty()) m_.via_lines_ = counted_string(via_lines_.data(), via_lines_.size());
        return at;
    }

    void header(const char* name, text_span value) {
        if (!std::strcmp(name, "VIA")) return via(value);
        if (!std::strcmp(name, "FROM")) return address(value, m_.from_);
        if (!std::strcmp(name, "TO")) return address(value, m_.to_);
        if (!std::strcmp(name, "CSEQ")) return cseq(value);
        if (!std::strcmp(name, "CALL-ID")) {
            m_.call_id_ = value.trimmed().str();
            return;
        }
        if (!std::strcmp(name, "CONTACT")) return contact(value);
        if (!std::strcmp(name, "EXPIRES")) {
            const char* digit = std::find_if(value.begin, value.end, is_digit);
            m_.expires_ = read_number(digit, value.end, nullptr);
            return;
        }
        if (!std::strcmp(name, "WWW-AUTHENTICATE")) return challenge(value);
    }

    void via(text_span value) {
        const text_span line = value.trimmed();
        via_lines_.append("Via: ").append(line.begin, line.size()).append("\r\n");
        const char* version = value.find("SIP/");
        if (!version) return;
        const char* space = text_span{version, value.end}.find(' ');
        if (!space) return;
        const text_span rest{space + 1, value.end};
        const char* semicolon = rest.find(';');
        m_.via_ = text_span{rest.begin, semicolon ? semicolon : rest.end}.trimmed().str();
    }

    void cseq(text_span value) {
        const char* digit = std::find_if(value.begin, value.end, is_digit);
        if (digit == value.end) return;
        const char* after = nullptr;
        m_.cseq_ = read_number(digit, value.end, &after);
        if (m_.kind_ != SIP_KIND_RESPONSE) return;
        const char* letter = std::find_if(after, value.end, [](char c) { return c >= 'A' && c <= 'Z'; });
        const char* stop = std::find_if(letter, value.end, is_blank);
        m_.method_ = response_method_code({letter, stop});
    }

    void contact(text_span value) {
        const char* scheme = value.find("sip:");
        if (!scheme) return;
        const bool bracketed = scheme > value.begin && scheme[-1] == '<';
        const char* stop = std::find_if(scheme, value.end, [bracketed](char c) {
            return is_blank(c) || (bracketed ? c == '>' : c == ';');
        });
        m_.contact_ = text_span{scheme, stop}.str();
    }

    void challenge(text_span value) {
        const char* realm = value.find("realm=");
        if (!realm) return;
        const text_span realm_token = token_at(realm + 6, value.end);
        m_.realm_ = realm_token.str();
        const char* nonce = text_span{realm_token.end, value.end}.find("nonce=");
        if (nonce) m_.nonce_ = token_at(nonce + 6, value.end).str();
    }

    static void address(text_span value, sip_address& out) {
        text_span rest = value;
        if (const char* tag = value.find("tag=")) {
            const char* stop =
                std::find_if(tag + 4, value.end, [](char c) { return is_blank(c) || c == ';'; });
            out.tag = text_span{tag + 4, stop}.str();
            rest.end = tag;
        }
        if (const char* semicolon = rest.find(';')) rest.end = semicolon;
        const char* uri = rest.find("sip:");
        if (!uri) uri = rest.find("sips:");
        if (!uri) uri = last_element(rest);
        const char* uri_end = std::find_if(uri, rest.end, ends_uri);
        const text_span whole{uri, uri_end};
        size_t scheme = 0;
        if (whole.size() > 3 && uri[3] == ':')
            scheme = 4;
        else if (whole.size() > 4 && uri[4] == ':')
            scheme = 5;
        out.uri = scheme ? whole.str() : whole.str().with_sip_prefix();
        const text_span after_scheme{uri + scheme, uri_end};
        const char* at_sign = after_scheme.find('@');
        if (!at_sign) {
            out.user = after_scheme.str();
            return;
        }
        out.user = text_span{after_scheme.begin, at_sign}.str();
        const text_span display = display_name({value.begin, uri});
        if (!display.empty()) out.display_name = display.str();
    }

    // The URI when no scheme is written: the last <...>, "..." or word before the limit.
    static const char* last_element(text_span rest) {
        const text_span trimmed = rest.trimmed();
        if (trimmed.empty()) return rest.end;
        const char last = trimmed.end[-1];
        if (last == '>' || last == '"') {
            const char open = last == '>' ? '<' : '"';
            for (const char* at = trimmed.end - 2; at >= trimmed.begin; --at) {
                if (*at == open) return at + 1;
            }
            return trimmed.begin;
        }
        const char* at = trimmed.end;
        while (at > trimmed.begin && !is_blank(at[-1])) --at;
        return at;
    }

    static text_span display_name(text_span before) {
        const char* at = before.begin;
        while (at < before.end && is_blank(*at)) ++at;
        if (at >= before.end) return {};
        const char* limit = before.end - 1 > at ? before.end - 1 : at;
        if (*at == '"') {
            const char* close = std::find(at + 1, limit, '"');
            return text_span{at + 1, close}.trimmed();
        }
        return text_span{at, std::find(at, limit, '<')}.trimmed();
    }

    sip_message& m_;
    std::string via_lines_;
};

sip_message* sip_message::parse(const sock_address& peer, const char* data, size_t length, bool& valid) {
    valid = false;
    auto* message = new (std::nothrow) sip_message;
    if (!message) return nullptr;
    message->peer_ = peer;
    valid = sip_message_parser(*message).run(data, length);
    return message;
}

}  // namespace sipua
