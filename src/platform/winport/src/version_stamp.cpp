#include "winport/version_stamp.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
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

// Every module is read at each start-up: each read asks for exactly its bytes at its offset (a
// stream's buffered seeks cost a system call and a buffer refill per read).
class stamp_file {
public:
    explicit stamp_file(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~stamp_file() {
        if (fd_ >= 0) ::close(fd_);
    }
    stamp_file(const stamp_file&) = delete;
    stamp_file& operator=(const stamp_file&) = delete;

    // The size of a regular file; nothing else is read.
    std::optional<std::uint64_t> size() const {
        struct stat status{};
        if (fd_ < 0 || ::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
        return static_cast<std::uint64_t>(status.st_size);
    }

    bool read_at(std::uint64_t offset, void* into, std::size_t size) const {
        auto* at = static_cast<char*>(into);
        while (size > 0) {
            const ssize_t got = ::pread(fd_, at, size, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            at += got;
            offset += static_cast<std::uint64_t>(got);
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd_;
};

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
std::wstring read_sections(const stamp_file& in, std::uint64_t file_size) {
    Ehdr header;
    if (!in.read_at(0, &header, sizeof header) || header.e_shoff == 0 ||
        header.e_shentsize != sizeof(Shdr)) {
        return {};
    }
    std::uint64_t count = header.e_shnum;
    if (count == 0) {  // more sections than fit the header: the count is in section 0
        Shdr first;
        if (!in.read_at(header.e_shoff, &first, sizeof first)) return {};
        count = first.sh_size;
    }
    if (header.e_shoff > file_size || count > (file_size - header.e_shoff) / sizeof(Shdr)) return {};
    // The whole table at once: it lies inside the file, checked above.
    std::vector<Shdr> sections(static_cast<std::size_t>(count));
    if (!in.read_at(header.e_shoff, sections.data(), sections.size() * sizeof(Shdr))) return {};
    std::uint64_t budget = note_bytes_budget;
    std::set<std::pair<std::uint64_t, std::uint64_t>> scanned;  // offset and size
    for (const Shdr& section : sections) {
        if (section.sh_type != SHT_NOTE || section.sh_size < sizeof(Elf32_Nhdr) || section.sh_size > budget ||
            section.sh_offset > file_size || section.sh_size > file_size - section.sh_offset ||
            !scanned.emplace(section.sh_offset, section.sh_size).second) {
            continue;
        }
        budget -= section.sh_size;
        std::vector<char> bytes(section.sh_size);
        if (!in.read_at(section.sh_offset, bytes.data(), bytes.size())) continue;
        std::wstring found = find_note(bytes, section.sh_addralign == 8 ? 8 : 4);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

std::wstring read_version_stamp(std::wstring_view path) {
    const stamp_file in(detail::to_utf8(path));
    const std::optional<std::uint64_t> size = in.size();
    unsigned char ident[EI_NIDENT] = {};
    if (!size || !in.read_at(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_DATA] != native_data) {
        return {};
    }
    if (ident[EI_CLASS] == ELFCLASS64) return read_sections<Elf64_Ehdr, Elf64_Shdr>(in, *size);
    if (ident[EI_CLASS] == ELFCLASS32) return read_sections<Elf32_Ehdr, Elf32_Shdr>(in, *size);
    return {};
}

}  // namespace winport
