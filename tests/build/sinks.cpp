/*
 * Finds the places in the product's sources that touch files, programs, the desktop, the token or
 * a JSON value, and compares them with a hand-kept register. `calls_in` yields the calls, from
 * line patterns and from the JSON scan; `unlisted` groups them by file and kind and holds them
 * against the register in both directions. `table_rows` reads the routine names out of the
 * architecture document, and `table_mismatches` compares those with the routines the register
 * names. Both comparisons return messages, and an empty result means agreement.
 */
#include "sinks.h"

#include <algorithm>
#include <map>
#include <regex>

#include "include_layers.h"
#include "outside_json.h"
#include "source_text.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace sinks {

namespace {

// A kind's calls as one line of code shows them; a match that `unless` finds on the line's own
// text (its literals kept) is no such call.
struct Pattern {
    // Must be spelled as in the register: calls and entries meet by this text.
    std::string_view kind;
    // Words one of which a line holds when the expression can match it: most lines hold none, and
    // looking for them is far cheaper than the expression.
    std::vector<std::string_view> words;
    std::regex call;
    // Searched in the raw line because what it looks for can be a literal, such as the "r" mode of
    // `fopen`, which the stripped code no longer holds.
    std::regex unless;
    bool has_unless = false;
};

const std::vector<Pattern>& patterns() {
    static const std::vector<Pattern> table = [] {
        std::vector<Pattern> made;
        const auto add = [&](std::string_view kind, std::vector<std::string_view> words, const char* call,
                             const char* unless = nullptr) {
            // `$^` merely fills the field: `has_unless` is false then, and the expression is not
            // run.
            made.push_back({kind, std::move(words), std::regex(call), std::regex(unless ? unless : "$^"),
                            unless != nullptr});
        };
        add("writes",
            {"stream", "open", "creat", "copy", "link", "QSaveFile", "QIODevice", "O_", "SaveFile", "_file",
             "write_profile"},
            R"(\b(w?ofstream|fstream)\b|\b(fopen|freopen|fdopen|creat|copy_file|symlink|symlinkat|create_symlink)\s*\()"
            R"(|\bQSaveFile\b|\bQFile::copy\b|QIODevice::(WriteOnly|ReadWrite|Append)\b|\bO_(WRONLY|RDWR|CREAT)\b)"
            R"(|\bsqlite3_open(_v2)?\s*\()"
            // The tree's own writers: XML documents, whole files, HTTP downloads to a path, ini files.
            R"(|\b(SaveFile|write_new_file|replace_file|download_file|save_to_file|write_profile_string)\s*\()",
            // A file opened for reading alone.
            R"(fopen\s*\([^;]*,\s*"r[be]*"\s*\))");
        add("renames", {"rename", "move_file"},
            R"(\b(rename|renameat|renameat2|move_file)\s*\(|\bQFile::rename\b)");
        // A bare `remove(` does not match, since containers have members of that name; it takes
        // `std::`, `fs::`, `filesystem::` or a leading `::`.
        add("removes", {"remove", "unlink", "rmdir", "Remove"},
            R"((\bstd::|\bfs::|\bfilesystem::|(^|[^\w:])::)remove(_all)?\s*\(|\b(unlink|unlinkat|rmdir)\s*\()"
            R"(|\bQFile::remove\b|\bremoveRecursively\b|\bQDir\b[^;]*\.(rmdir|rmpath)\s*\()"
            // The SDK's own removers.
            R"(|\bremoveFiles?\s*\()",
            // The algorithm of that name, over a range.
            R"(std::remove\s*\([^;]*\bbegin\s*\()");
        add("starts",
            {"spawn", "exec", "popen", "fork", "system", "QProcess", "start_process", "startDetached"},
            R"(\b(posix_spawnp?|execl|execlp|execle|execv|execvp|execvpe|execve|fexecve|popen|fork|vfork)\s*\()"
            R"(|(\bstd::|(^|[^\w:.>]))system\s*\(|\bQProcess\b|\bstart_process\s*\(|\bstartDetached\b)");
        add("opens",
            {"QDesktopServices", "shell_open", "show_in_folder", "OpenWithDesktop", "launch_with_desktop"},
            R"(\bQDesktopServices\b|\b(shell_open|show_in_folder|OpenWithDesktop|launch_with_desktop)\s*\()");
        add("token", {"token"}, R"(\b(get_token|user_token)\s*\()");
        return made;
    }();
    return table;
}

// A file that belongs to no layer gets a null pointer here and is left out, as are files of an
// open layer.
bool is_product_file(const std::string& file) {
    const include_layers::Layer* layer = include_layers::layer_of(file);
    // The local service is the tests' and `make run`'s peer, not a part of the client.
    return layer && !layer->open && !file.starts_with("devservice/");
}

// The cut at the parenthesis comes first, so a `::` among the arguments is not taken for the
// name's own: `ns::f(a::b)` becomes `ns::f`, then `f`.
std::string last_name(std::string text) {
    text = text.substr(0, text.find_first_of("( "));
    const std::size_t colons = text.rfind("::");
    return colons == std::string::npos ? text : text.substr(colons + 2);
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Without this return, `substr` would throw for a text of nothing but spaces.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> table = {
        {"writes",
         "writes or creates a file (streams, fopen, open with O_WRONLY/O_RDWR/O_CREAT, copies, links, databases)"},
        {"renames", "renames a file"},
        {"removes", "removes a file or a folder"},
        {"starts", "starts a program"},
        {"opens", "opens a file or an address on the desktop"},
        {"token", "reads the sign-in token, to fill it into an address or hand it on"},
        {"walks JSON",
         "walks a JSON value (Accept, a writer of a whole value, a function that calls itself on a value)"},
    };
    return table;
}

std::vector<Call> calls_in(const fs::path& root) {
    std::vector<Call> found;
    for (const fs::path& path : include_layers::source_files(root)) {
        const std::string file = path.generic_string();
        if (!is_product_file(file)) continue;
        const std::string text = source_text::read_text(root / path);
        const std::string code = source_text::code_only(text);
        std::size_t line_start = 0;
        for (int number = 1; line_start <= code.size(); ++number) {
            const std::size_t line_end = std::min(code.find('\n', line_start), code.size());
            const std::string line = code.substr(line_start, line_end - line_start);
            // The offsets were found in `code` but are applied to `text`, so `code_only` has to
            // blank characters in place: a change in length would pair a line with the wrong raw
            // text.
            const std::string raw = text.substr(line_start, line_end - line_start);
            line_start = line_end + 1;
            // `#include <fstream>` would otherwise count as a write.
            if (trimmed(line).starts_with("#")) continue;
            // A line counts once per kind (its flags, its nested calls).
            for (const Pattern& pattern : patterns()) {
                if (std::ranges::none_of(pattern.words, [&](std::string_view word) {
                        return line.find(word) != std::string::npos;
                    }))
                    continue;
                std::smatch match;
                if (!std::regex_search(line, match, pattern.call)) continue;
                if (pattern.has_unless && std::regex_search(raw, pattern.unless)) continue;
                // `std::ofstream(path) << text;` passes the word "stream" and is recorded as
                // "writes" with the text `ofstream`. The match is trimmed because some expressions
                // also take in the character before the call, such as the space before
                // `::remove(`.
                found.push_back({file, number, std::string(pattern.kind), trimmed(match.str())});
            }
        }
    }
    // This kind has no pattern: its walks come from a scan of their own over the same root, so the
    // product filter is applied again. They follow all the pattern calls, not those of their own
    // file.
    for (const outside_json::Walk& walk : outside_json::walks_of_values(root)) {
        if (is_product_file(walk.file)) found.push_back({walk.file, walk.line, "walks JSON", walk.what});
    }
    return found;
}

const std::vector<Call>& calls_in_checkout() {
    // The checkout is scanned once, on the first call, and later callers share the result.
    static const std::vector<Call> calls = calls_in(test_folders::source());
    return calls;
}

// Kinds outside `judged_kinds` are ignored among the calls and in the register alike, so a test
// can judge some kinds without failing on the others.
std::vector<std::string> unlisted(const fs::path& root, const std::vector<Call>& calls,
                                  const std::vector<Listed>& register_entries,
                                  const std::set<std::string_view>& judged_kinds) {
    // The groups hold pointers into `calls`, which outlives them here.
    std::map<std::pair<std::string, std::string>, std::vector<const Call*>> grouped;
    for (const Call& call : calls)
        if (judged_kinds.contains(call.kind)) grouped[{call.file, call.kind}].push_back(&call);
    std::vector<std::string> failures;
    std::set<std::pair<std::string, std::string>> seen;
    for (const Listed& entry : register_entries) {
        if (!judged_kinds.contains(entry.kind)) continue;
        const std::pair<std::string, std::string> key{std::string(entry.file), std::string(entry.kind)};
        // The key is marked as seen before its calls are looked up, so a wrong number gives one
        // failure here and its calls are not reported again below as unlisted.
        if (!seen.insert(key).second) {
            failures.push_back(key.first + ": " + key.second + ": listed twice");
            continue;
        }
        const auto found = grouped.find(key);
        if (found == grouped.end()) {
            failures.push_back(key.first + ": " + key.second + ": listed, but the file holds no such call");
            continue;
        }
        const std::vector<const Call*>& group = found->second;
        if (static_cast<int>(group.size()) != entry.calls) {
            std::string lines;
            for (const Call* call : group) lines += (lines.empty() ? "" : ", ") + std::to_string(call->line);
            failures.push_back(key.first + ":" + std::to_string(group.front()->line) + ": " + key.second +
                               ": " + std::to_string(group.size()) + " calls (lines " + lines +
                               "), the register lists " + std::to_string(entry.calls));
        }
        // Runs after a wrong number as well, so one entry can give two failures. The name goes
        // into the expression unescaped and between word boundaries, so it must be a plain
        // identifier.
        if (!entry.through.empty()) {
            const std::string_view checking = entry.checked_in.empty() ? entry.file : entry.checked_in;
            const std::string code = source_text::code_only(source_text::read_text(root / checking));
            if (!std::regex_search(code, std::regex("\\b" + std::string(entry.through) + "\\b")))
                failures.push_back(
                    key.first + ": " + key.second + ": listed as going through " +
                    std::string(entry.through) + ", which " +
                    (entry.checked_in.empty() ? std::string("the file") : std::string(checking)) +
                    " never names");
        }
    }
    for (const auto& [key, group] : grouped) {
        if (seen.contains(key)) continue;
        for (const Call* call : group)
            failures.push_back(call->file + ":" + std::to_string(call->line) + ": " + call->kind + ": `" +
                               call->text + "` is not listed");
    }
    return failures;
}

std::vector<std::set<std::string>> table_rows(const std::string& architecture) {
    std::vector<std::set<std::string>> rows;
    const std::size_t section = architecture.find("\n## Names, paths and addresses from outside\n");
    if (section == std::string::npos) return rows;
    // `section` is the newline before the heading, so the search from the next character finds the
    // one that ends the heading. The searched text includes it, so it is there.
    std::size_t at = architecture.find('\n', section + 1) + 1;
    int row = 0;
    bool in_table = false;
    while (at < architecture.size()) {
        const std::size_t end = std::min(architecture.find('\n', at), architecture.size());
        const std::string line = architecture.substr(at, end - at);
        at = end + 1;
        if (line.starts_with("## ")) break;
        if (!line.starts_with("|")) {
            // Prose before the table is skipped; the first line without a bar after it ends the
            // reading, so a second table in the section is not read.
            if (in_table) break;
            continue;
        }
        in_table = true;
        if (row++ < 2) continue;  // the head and its rule
        std::vector<std::string> cells;
        // The line starts with a bar, so the first cell starts at 1. In "| a | b | `x`, `n::y()`
        // |" the third cell gives the names `x` and `y`.
        std::size_t cell = 1;
        for (std::size_t bar; (bar = line.find('|', cell)) != std::string::npos; cell = bar + 1)
            cells.push_back(line.substr(cell, bar - cell));
        std::set<std::string> names;
        if (cells.size() >= 3) {
            static const std::regex quoted("`([^`]+)`");
            static const std::regex identifier("[A-Za-z_]\\w*");
            for (auto it = std::sregex_iterator(cells[2].begin(), cells[2].end(), quoted);
                 it != std::sregex_iterator(); ++it) {
                const std::string name = last_name((*it)[1].str());
                // Quoted text that is no identifier, such as a path, is dropped.
                if (std::regex_match(name, identifier)) names.insert(name);
            }
        }
        // A row with fewer than three cells or no names is kept as an empty set, so that row
        // numbers stay right and `table_mismatches` reports it.
        rows.push_back(std::move(names));
    }
    return rows;
}

std::vector<std::string> table_mismatches(const std::string& architecture,
                                          const std::vector<Listed>& register_entries) {
    const std::vector<std::set<std::string>> rows = table_rows(architecture);
    std::vector<std::string> failures;
    if (rows.empty())
        return {"docs/architecture.md: no table under \"Names, paths and addresses from outside\""};
    std::set<std::string> in_table;
    for (const auto& row : rows) in_table.insert(row.begin(), row.end());
    std::set<std::string> used;
    for (const Listed& entry : register_entries) {
        if (entry.through.empty()) continue;
        used.insert(std::string(entry.through));
        if (!in_table.contains(std::string(entry.through)))
            failures.push_back(std::string(entry.file) + ": " + std::string(entry.kind) + ": goes through " +
                               std::string(entry.through) + ", which the table does not name");
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // One used name is enough for a row. An empty row has none and always fails; the number in
        // the message counts from 1, below the table's head.
        if (std::ranges::none_of(rows[i], [&](const std::string& name) { return used.contains(name); })) {
            std::string names;
            for (const std::string& name : rows[i]) names += " " + name;
            failures.push_back("docs/architecture.md: row " + std::to_string(i + 1) +
                               " of the table names no routine the register goes through:" + names);
        }
    }
    return failures;
}

}  // namespace sinks
