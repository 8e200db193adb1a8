#include <elf.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

// The SDK's interface a module's copy of the SDK's records exports (docs/sdk-records.md).
bool of_the_sdk_interface(const std::string& name) {
    for (const char* prefix : {"_ZN5parlo", "_ZNK5parlo", "_ZTIN5parlo", "_ZTSN5parlo", "_ZTVN5parlo"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// The C++ names (mangled, "_Z...") but the SDK's interface a shared library defines in its dynamic
// symbol table; empty when the file is no 64-bit ELF file or has no such table.
std::vector<std::string> exported_cxx_names(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (image.size() < sizeof(Elf64_Ehdr) || image.compare(0, SELFMAG, ELFMAG) != 0) return {};
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
    if (header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_shoff + header->e_shnum * sizeof(Elf64_Shdr) > image.size())
        return {};
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
    std::vector<std::string> names;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= header->e_shnum) continue;
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
        for (std::size_t s = 0; s < sections[i].sh_size / sizeof(Elf64_Sym); ++s) {
            const unsigned char bind = ELF64_ST_BIND(symbols[s].st_info);
            if (symbols[s].st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
            const std::string name = image.c_str() + strings.sh_offset + symbols[s].st_name;
            if (name.rfind("_Z", 0) == 0 && !of_the_sdk_interface(name)) names.push_back(name);
        }
    }
    return names;
}

}  // namespace

// The host finds a module's entry points by their C names; any C++ name a module exported (the
// standard library's templates it instantiates, its copies of the framework) only cost the loader
// a look-up per reference at load and pages of symbols. The modules other deliverables link as a
// library keep their C++ interface.
TEST(ModuleExports, ModulesOfTheTreeExportNoCxxNames) {
    const std::set<std::string> linked_by_others{"browser.dll"};
    int modules = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(test_folders::dist()) / "bin")) {
        if (entry.path().extension() != ".dll" || linked_by_others.count(entry.path().filename().string())) continue;
        ++modules;
        const std::vector<std::string> names = exported_cxx_names(entry.path());
        EXPECT_TRUE(names.empty()) << entry.path().filename() << " exports " << names.size() << " C++ names, "
                                   << names.front();
    }
    EXPECT_GT(modules, 0) << "no module in the tree's bin/";
}
