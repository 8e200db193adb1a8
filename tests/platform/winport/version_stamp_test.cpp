/*
 * Tests how a version stamp is read out of an ELF file's notes, on two prebuilt probe files and on
 * small ELF files put together in memory. One helper lays out a single note, another wraps note
 * bytes in a header and a section table, and the tests write the result to a temporary folder and
 * compare the text read back. The stamp is the note with owner QEL and type 1; notes that differ
 * in either are passed over. A file without a readable stamp gives empty text.
 */
#include "winport/version_stamp.h"

#include <cstring>
#include <elf.h>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "temp_folder.h"
#include "winport/CFileVersionInfo.h"

namespace {

void append_note(std::string& notes, const char* owner, std::uint32_t type, const std::string& desc) {
    // The name size counts the ending zero, so "QEL" gives 4. The header is three 32-bit words in
    // both ELF classes, so the 32-bit struct serves for 64-bit files too.
    const Elf32_Nhdr header{static_cast<Elf32_Word>(std::strlen(owner) + 1),
                            static_cast<Elf32_Word>(desc.size()), type};
    notes.append(reinterpret_cast<const char*>(&header), sizeof header);
    // Name and description are each filled up to a multiple of four, and the filling is not
    // counted in the sizes. An 11-byte description gets (4 - 3) % 4 = 1 zero; the outer remainder
    // turns 4 into 0 when the length already fits.
    notes.append(owner, header.n_namesz).append((4 - header.n_namesz % 4) % 4, '\0');
    notes.append(desc).append((4 - desc.size() % 4) % 4, '\0');
}

struct NoteRange {
    std::uint64_t offset;  // within the data
    std::uint64_t size;
};

// An ELF file of the given class: header, `data`, and the section table (null section first, then
// one note section per range of the data).
template <typename Ehdr, typename Shdr>
std::string elf_file(unsigned char elf_class, const std::string& data, const std::vector<NoteRange>& notes) {
    Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = elf_class;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_ehsize = sizeof header;
    // The table lies behind the data, so its place depends on the data's length, and cutting the
    // end off a file removes the table first.
    header.e_shoff = sizeof header + data.size();
    header.e_shentsize = sizeof(Shdr);
    // One more than the ranges, for the null section. The field has 16 bits; the largest table
    // built here has 16386 entries.
    header.e_shnum = static_cast<decltype(header.e_shnum)>(notes.size() + 1);
    std::vector<Shdr> sections(notes.size() + 1);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        sections[i + 1].sh_type = SHT_NOTE;
        // Ranges count from the start of the data, while section offsets count from the start of
        // the file, so the header's size is added.
        sections[i + 1].sh_offset = sizeof header + notes[i].offset;
        sections[i + 1].sh_size = notes[i].size;
        sections[i + 1].sh_addralign = 4;
    }
    std::string file(reinterpret_cast<const char*>(&header), sizeof header);
    file += data;
    file.append(reinterpret_cast<const char*>(sections.data()), sections.size() * sizeof(Shdr));
    return file;
}

template <typename Ehdr, typename Shdr>
std::string minimal_elf(unsigned char elf_class, const std::string& notes) {
    return elf_file<Ehdr, Shdr>(elf_class, notes, {{0, notes.size()}});
}

const std::wstring product_version = widen(QEL_PRODUCT_VERSION);

// Both probes abort the process if loaded, so passing shows that reading never loads.
TEST(VersionStamp, ReadsTheStampWithoutLoadingTheFile) {
    EXPECT_EQ(winport::read_version_stamp(widen(STAMPED_PROBE)), product_version);
    EXPECT_EQ(winport::read_version_stamp(widen(UNSTAMPED_PROBE)), L"");
    EXPECT_EQ(version::CFileVersionInfo(widen(STAMPED_PROBE).c_str()).get_product_version(), product_version);
    EXPECT_EQ(version::CFileVersionInfo(widen(UNSTAMPED_PROBE).c_str()).get_product_version(), L"");
}

TEST(VersionStamp, NullPathMeansTheRunningProgram) {
    // Holds because the test program carries the product's stamp itself.
    EXPECT_EQ(version::CFileVersionInfo(nullptr).get_product_version(), product_version);
}

TEST(VersionStamp, ReadsBothElfClassesPastOtherNotes) {
    TempFolder folder;
    std::string notes;
    append_note(notes, "GNU", 3, std::string(20, '\x5a'));  // a build id
    // Has the right owner but the wrong type, so a reader that looks at the owner alone would
    // return this text. The lengths 11 and, below, 8 take in the ending zero, which must not show
    // up in the version.
    append_note(notes, "QEL", 2, std::string("wrong type", 11));
    append_note(notes, "QEL", 1, std::string("1.2.3.4", 8));
    const std::pair<const char*, std::string> files[] = {
        {"elf32", minimal_elf<Elf32_Ehdr, Elf32_Shdr>(ELFCLASS32, notes)},
        {"elf64", minimal_elf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, notes)},
    };
    for (const auto& [name, content] : files) {
        std::ofstream(folder.path() / name, std::ios::binary) << content;
        EXPECT_EQ(winport::read_version_stamp(folder.wide(name)), L"1.2.3.4") << name;
    }
}

// A crafted section table may name the same note bytes again and again, or many note sections:
// each distinct section is read once, and only the first MiB of notes in all.
TEST(VersionStamp, NoteScanSkipsRepeatsAndIsBounded) {
    TempFolder folder;
    std::string stamp;
    append_note(stamp, "QEL", 1, std::string("1.2.3.4", 8));
    std::string filler;
    for (int i = 0; i < 16384; ++i) append_note(filler, "GNU", 3, "");  // 16 bytes each, 256 KiB in all
    ASSERT_EQ(filler.size(), 1u << 18);

    // Read again for each entry, the same 256 KiB would come to 4 GiB. Counted once, filler and
    // stamp stay far below the bound, so the stamp in the last section is found.
    std::vector<NoteRange> repeated(16384, NoteRange{0, filler.size()});
    repeated.push_back({filler.size(), stamp.size()});
    std::vector<NoteRange> distinct;
    // Four separate ranges of 256 KiB use up the whole MiB, so the stamp behind them is not
    // reached and the expected text is empty.
    for (std::uint64_t i = 0; i < 4; ++i) distinct.push_back({i * filler.size(), filler.size()});
    distinct.push_back({4 * filler.size(), stamp.size()});

    const struct {
        const char* name;
        std::string content;
        const wchar_t* expected;
    } files[] = {
        {"repeated", elf_file<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, filler + stamp, repeated), L"1.2.3.4"},
        {"past_the_bound",
         elf_file<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, filler + filler + filler + filler + stamp, distinct),
         L""},
    };
    for (const auto& file : files) {
        std::ofstream(folder.path() / file.name, std::ios::binary) << file.content;
        EXPECT_EQ(winport::read_version_stamp(folder.wide(file.name)), file.expected) << file.name;
    }
}

TEST(VersionStamp, FilesThatAreNotStampedElfGiveEmptyText) {
    TempFolder folder;
    std::ifstream probe(STAMPED_PROBE, std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    const std::string elf((std::istreambuf_iterator<char>(probe)), std::istreambuf_iterator<char>());
    // An unreadable probe would leave an empty string, and the cuts below would then test nothing.
    ASSERT_GT(elf.size(), 4096u);
    // Forty bytes are less than an ELF header of either class (52 or 64), and half the file has a
    // whole header that points to a table no longer there. The magic is written as two literals
    // because the E would otherwise be read as part of the hex escape.
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"text", "[VersionInfo]\nver=9.0.0.1\n"},
        {"magic_only",
         "\x7f"
         "ELF"},
        {"cut_header", elf.substr(0, 40)},
        {"cut_sections", elf.substr(0, elf.size() / 2)},  // section table is at the end
    };
    for (const auto& [name, content] : files) {
        std::ofstream(folder.path() / name, std::ios::binary) << content;
        EXPECT_EQ(winport::read_version_stamp(folder.wide(name)), L"") << name;
    }
    EXPECT_EQ(winport::read_version_stamp(folder.wide("missing")), L"");
    EXPECT_EQ(winport::read_version_stamp(folder.wide("")), L"");  // a folder
}

}  // namespace
