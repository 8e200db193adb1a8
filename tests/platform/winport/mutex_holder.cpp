// Takes the named mutex given as argument and holds it until killed; exits 2 when refused.
#include <unistd.h>

#include "winport/named_mutex.h"

int main(int argc, char** argv) {
    if (argc != 2) return 1;
    std::wstring name;
    for (const char* c = argv[1]; *c; ++c) name += static_cast<wchar_t>(*c);
    winport::NamedMutex mutex(name);
    if (!mutex.owned()) return 2;
    for (;;) pause();
}
