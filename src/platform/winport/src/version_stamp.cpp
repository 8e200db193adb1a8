#include "winport/version_stamp.h"

#include <cstring>
#include <elf.h>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "winport/utf8.h"

namespace winport {
namespace {

constexpr char note_owner[] = "QEL";  // with its NUL, as stored
constexpr std::uint32_t note_type = 1;
// Bytes of note sections read per file: real files hold a few hundred, so this only bounds the
// work a crafted section table can ask for.
constexpr std::uint64_t note_bytes_budget = 1 << 20;

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char native_data = ELFDATA2LSB;
#else
constexpr unsigned char native_data = ELFDATA2MSB;
#endif

bool read_at(std::ifstream& in, std::uint64_t offset, void* into, std::size_t size) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(into), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size;
}

std::uint64_t align_up(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// Our note in one SHT_NOTE section's bytes; the section may hold other notes before it.
std::wstring find_note(const std::vector<char>& bytes, std::uint64_t alignment) {
    std::uint64_t at = 0;
    while (at + sizeof(Elf32_Nhdr) <= bytes.size()) {
        Elf32_Nhdr header;  // the same three words in 32- and 64-bit files
        std::memcpy(&header, bytes.data() + at, sizeof header);
        const std::uint64_t name_at = at + sizeof header;
        const std::uint64_t desc_at = name_at + align_up(header.n_namesz, alignment);
        const std::uint64_t next = desc_at + align_up(header.n_descsz, alignment);
        if (desc_at + header.n_descsz > bytes.size()) break;
        if (header.n_type == note_type && header.n_namesz == sizeof note_owner &&
            std::memcmp(bytes.data() + name_at, note_owner, sizeof note_owner) == 0) {
            const std::string_view desc(bytes.data() + desc_at, header.n_descsz);
            return detail::from_utf8(desc.substr(0, desc.find('\0')));
        }
        at = next;
    }
    return {};
}

template <typename Ehdr, typename Shdr>
std::wstring read_sections(std::ifstream& in, std::uint64_t file_size) {
    Ehdr header;
    if (!read_at(in, 0, &header, sizeof header) || header.e_shoff == 0 ||
        header.e_shentsize != sizeof(Shdr)) {
        return {};
    }
    std::uint64_t count = header.e_shnum;
    if (count == 0) {  // more sections than fit the header: the count is in section 0
        Shdr first;
        if (!read_at(in, header.e_shoff, &first, sizeof first)) return {};
        count = first.sh_size;
    }
    if (header.e_shoff > file_size || count > (file_size - header.e_shoff) / sizeof(Shdr)) return {};
    std::uint64_t budget = note_bytes_budget;
    std::set<std::pair<std::uint64_t, std::uint64_t>> scanned;  // offset and size
    for (std::uint64_t i = 0; i < count; ++i) {
        Shdr section;
        if (!read_at(in, header.e_shoff + i * sizeof(Shdr), &section, sizeof section)) return {};
        if (section.sh_type != SHT_NOTE || section.sh_size < sizeof(Elf32_Nhdr) || section.sh_size > budget ||
            section.sh_offset > file_size || section.sh_size > file_size - section.sh_offset ||
            !scanned.emplace(section.sh_offset, section.sh_size).second) {
            continue;
        }
        budget -= section.sh_size;
        std::vector<char> bytes(section.sh_size);
        if (!read_at(in, section.sh_offset, bytes.data(), bytes.size())) continue;
        std::wstring found = find_note(bytes, section.sh_addralign == 8 ? 8 : 4);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

std::wstring read_version_stamp(std::wstring_view path) {
    std::ifstream in(detail::to_utf8(path), std::ios::binary | std::ios::ate);
    if (!in) return {};
    const auto size = static_cast<std::uint64_t>(in.tellg());
    unsigned char ident[EI_NIDENT] = {};
    if (!read_at(in, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_DATA] != native_data) {
        return {};
    }
    if (ident[EI_CLASS] == ELFCLASS64) return read_sections<Elf64_Ehdr, Elf64_Shdr>(in, size);
    if (ident[EI_CLASS] == ELFCLASS32) return read_sections<Elf32_Ehdr, Elf32_Shdr>(in, size);
    return {};
}

}  // namespace winport
