#include "ferlo_host/ferlo_main.h"
#include "framework/text.h"

int main(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(qel::kx::utility::utf8_to_wide(argv[i]));
    return ferlo_main::run(std::move(arguments));
}
