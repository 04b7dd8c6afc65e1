// Runs a fuzz target once on every file of the seed folders named on the command line, so that
// an ordinary build (any compiler, no fuzzing engine) checks the seeds in CI. A seed that breaks
// what the target checks aborts the run; a folder without seeds fails it, so that a moved
// corpus cannot pass unnoticed. The folders a target makes for itself go under one temporary
// folder of the run, removed when the run passes.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER...\n", argv[0]);
        return 2;
    }
    const std::string scratch = sr_fuzz::MakeScratchFolder("sr-corpus").string();
    if (scratch.empty() || setenv("TMPDIR", scratch.c_str(), 1) != 0) {
        std::perror("temporary folder");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> seeds;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(argv[i], ec)) {
            if (entry.is_regular_file()) {
                seeds.push_back(entry.path());
            }
        }
        if (ec || seeds.empty()) {
            std::fprintf(stderr, "%s: no seeds (%s)\n", argv[i],
                         ec ? ec.message().c_str() : "empty folder");
            return 1;
        }
        std::sort(seeds.begin(), seeds.end());
        for (const fs::path& seed : seeds) {
            std::ifstream in(seed, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            std::printf("%s (%zu bytes)\n", seed.filename().string().c_str(), bytes.size());
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
        std::printf("%s: %zu seeds passed\n", argv[i], seeds.size());
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return 0;
}
