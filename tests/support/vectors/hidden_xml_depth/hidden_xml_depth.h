#pragma once

#include <string>
#include <utility>
#include <vector>

// Texts whose elements nest `levels` deep (50,000 by default: far beyond any stack once TinyXML
// recurses per level) behind what TinyXML takes for no element: a processing instruction and an
// unknown node that end at their first ">", a "<" before a quote, and a numeric entity that
// reaches over an end tag, or over the quote that would end a value, to its ";". Each level is an
// element `name`.
inline std::vector<std::wstring> hidden_xml_depth(const std::wstring& name = L"a", int levels = 50'000) {
    const std::wstring open = L"<" + name + L">";
    const std::pair<std::wstring, std::wstring> forms[] = {
        {L"<?x>", open}, {L"<!x '>", open}, {L"<\">", open}, {L"", open + L"&#x</" + name + L">x;"},
        {L"", L"<" + name + L" v='&#x'x;'>"}};
    std::vector<std::wstring> texts;
    for (const auto& [prefix, level] : forms) {
        std::wstring text = prefix;
        for (int i = 0; i < levels; ++i) text += level;
        texts.push_back(std::move(text));
    }
    return texts;
}
