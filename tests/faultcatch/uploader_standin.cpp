// Stands in for crashsend: writes its arguments, one a line, to "uploader-args" in the folder of
// its third argument (the pending folder), then "end" so the test knows the file is whole.
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) return 1;
    const std::string folder = argv[3];
    {
        std::ofstream out(folder + "/uploader-args.part");
        for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
    }
    std::rename((folder + "/uploader-args.part").c_str(), (folder + "/uploader-args").c_str());
    return 0;
}
