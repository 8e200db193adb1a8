#include "winport/version_stamp.h"

#include <cstring>
#include <elf.h>
#include <fstream>
#include <gtest/gtest.h>

#include "temp_folder.h"
#include "winport/CFileVersionInfo.h"

namespace {

void append_note(std::string& notes, const char* owner, std::uint32_t type, const std::string& desc) {
    const Elf32_Nhdr header{static_cast<Elf32_Word>(std::strlen(owner) + 1),
                            static_cast<Elf32_Word>(desc.size()), type};
    notes.append(reinterpret_cast<const char*>(&header), sizeof header);
    notes.append(owner, header.n_namesz).append((4 - header.n_namesz % 4) % 4, '\0');
    notes.append(desc).append((4 - desc.size() % 4) % 4, '\0');
}

// A minimal ELF file of the given class: header, one note section holding `notes`, and the
// section table (null section first).
template <typename Ehdr, typename Shdr>
std::string minimal_elf(unsigned char elf_class, const std::string& notes) {
    Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = elf_class;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_ehsize = sizeof header;
    header.e_shoff = sizeof header + notes.size();
    header.e_shentsize = sizeof(Shdr);
    header.e_shnum = 2;
    Shdr sections[2]{};
    sections[1].sh_type = SHT_NOTE;
    sections[1].sh_offset = sizeof header;
    sections[1].sh_size = notes.size();
    sections[1].sh_addralign = 4;
    std::string file(reinterpret_cast<const char*>(&header), sizeof header);
    file += notes;
    file.append(reinterpret_cast<const char*>(sections), sizeof sections);
    return file;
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
    EXPECT_EQ(version::CFileVersionInfo(nullptr).get_product_version(), product_version);
}

TEST(VersionStamp, ReadsBothElfClassesPastOtherNotes) {
    TempFolder folder;
    std::string notes;
    append_note(notes, "GNU", 3, std::string(20, '\x5a'));  // a build id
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

TEST(VersionStamp, FilesThatAreNotStampedElfGiveEmptyText) {
    TempFolder folder;
    std::ifstream probe(STAMPED_PROBE, std::ios::binary);
    const std::string elf((std::istreambuf_iterator<char>(probe)), std::istreambuf_iterator<char>());
    ASSERT_GT(elf.size(), 4096u);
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
