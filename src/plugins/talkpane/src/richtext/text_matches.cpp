#include "talkpane/richtext/text_matches.h"

#include <QRegularExpression>

#include "interface/log_interface.h"

namespace UiLib::RichUI {

namespace {

// PCRE2 keeps its backtracking on the heap, so a long run cannot overflow the stack; the limit
// bounds the work one match attempt may take, so a crafted text costs bounded time.
const QRegularExpression& link_pattern() {
    static const QRegularExpression pattern(QStringLiteral(
        "(*LIMIT_MATCH=5000000)"
        "((?:https://|http://|ftp://|rtsp://|mms://|file://|www\\.)(?:[!_a-zA-Z0-9/?.%@*:;&+=#~-]+))"
        "|((?:13|14|15|16|17|18|19)[0-9]{9}|(?:0\\d{2,3}(?:\\s|-)?)?\\d{8})"
        "|([a-zA-Z0-9\\-_.*]+@[a-zA-Z0-9\\-_.*]+)"));
    return pattern;
}

// The ECMAScript escapes the search key gets: each of \ [ ] ? * . + $ ^ ( ) { } | is taken literally.
QString escaped_key(const QString& key) {
    static const QString special = QStringLiteral("\\[]?*.+$^(){}|");
    QString escaped;
    escaped.reserve(key.size() * 2);
    for (const QChar c : key) {
        if (special.contains(c)) escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    return escaped;
}

// Whether the link expression can match in `text` at all: each of its forms needs a "://" or a
// "www." (links), eight ASCII digits in a row (numbers) or an "@" (addresses). Most messages hold
// none, and one scan is far cheaper than the expression's attempt at every position.
bool may_hold_link(const QString& text) {
    int digits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            if (++digits == 8) return true;
            continue;
        }
        digits = 0;
        if (c == u'@') return true;
        if (c == u':' && QStringView(text).sliced(i).startsWith(u"://")) return true;
        if (c == u'w' && QStringView(text).sliced(i).startsWith(u"www.")) return true;
    }
    return false;
}

int kind_of(const QRegularExpressionMatch& match) {
    if (match.capturedLength(1) > 0) return MatchInfo::link;
    if (match.capturedLength(2) > 0) return MatchInfo::phone;
    return MatchInfo::email;
}

template <typename KindOf>
void collect(const QRegularExpression& pattern, const QString& subject, int pos, KindOf kind_of_match,
             MatchList& matches) {
    if (!pattern.isValid()) {
        QEL_LOG_ERROR(L"text matches: the pattern does not compile: %ls",
                      pattern.errorString().toStdWString().c_str());
        return;
    }
    // The iterator checks the subject's UTF-16 once: matching from each offset anew checked the
    // whole text at every match, which made a long run of numbers quadratic. It ends at the first
    // attempt that fails (a limit reached) as at the end of the text; either ends this element.
    QRegularExpressionMatchIterator it = pattern.globalMatch(subject);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        auto info = std::make_shared<MatchInfo>();
        info->start = pos + static_cast<int>(match.capturedStart(0));
        info->length = static_cast<int>(match.capturedLength(0));
        info->text = match.captured(0);
        info->kind = kind_of_match(match);
        matches.push_back(std::move(info));
    }
}

}  // namespace

void DetectLinks(const QString& element, int pos, MatchList& matches) {
    if (!may_hold_link(element)) return;
    collect(link_pattern(), element, pos, kind_of, matches);
}

// The key is compared letter by letter in the element itself: a lower-cased copy may be longer
// than the text ("İ" lower-cases to two units), and its positions would mark the wrong letters.
void DetectSearchKey(const QString& element, int pos, const QString& key, MatchList& matches) {
    if (key.isEmpty()) return;
    const QRegularExpression pattern(QStringLiteral("(") + escaped_key(key) + QStringLiteral(")"),
                                     QRegularExpression::CaseInsensitiveOption);
    collect(
        pattern, element, pos,
        [](const QRegularExpressionMatch&) { return int{MatchInfo::search_key}; }, matches);
}

}  // namespace UiLib::RichUI
