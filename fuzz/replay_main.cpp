// Runs a fuzz target over the files given (or the files of the folders given) once each, so
// that the saved inputs and the seeds stay tested in every build, with any compiler.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

bool replay_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    {
        OwnedFile f(std::fopen(path.c_str(), "rb"));
        if (!f) return false;
        uint8_t chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + n);
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat st;
        if (stat(argv[i], &st) != 0) {
            std::fprintf(stderr, "%s: not found\n", argv[i]);
            return 1;
        }
        std::vector<std::string> paths;
        if (S_ISDIR(st.st_mode)) {
            if (DIR* dir = opendir(argv[i])) {
                while (dirent* e = readdir(dir))
                    if (e->d_name[0] != '.') paths.push_back(std::string(argv[i]) + "/" + e->d_name);
                closedir(dir);
            }
        } else {
            paths.push_back(argv[i]);
        }
        for (const std::string& p : paths) {
            if (!replay_file(p)) {
                std::fprintf(stderr, "%s: cannot read\n", p.c_str());
                return 1;
            }
            ++files;
        }
    }
    std::printf("%d inputs replayed\n", files);
    return 0;
}
