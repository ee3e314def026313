// The libFuzzer program of one fuzz target: built from this file and the target's own file. With
// VELMORAN_FUZZ_SEEDS=DIR set it writes the target's seed inputs to DIR/seed-N and ends instead.
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

const fuzz::FuzzTargetInfo& TheTarget()
{
    if (fuzz::FuzzTargets().size() != 1)
    {
        std::fprintf(stderr, "fuzz: a fuzzer program holds exactly one target\n");
        std::abort();
    }
    return fuzz::FuzzTargets().front();
}

int WriteSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    int nSeed = 0;
    for (const fuzz::Bytes& seed : TheTarget().seeds())
    {
        std::ofstream out(folder / ("seed-" + std::to_string(nSeed++)), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        if (!out)
        {
            std::fprintf(stderr, "fuzz: cannot write the seeds to %s\n", folder.c_str());
            return 1;
        }
    }
    std::printf("%s: %d seeds\n", TheTarget().name.c_str(), nSeed);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* pSeeds = std::getenv("VELMORAN_FUZZ_SEEDS"))
        std::exit(WriteSeeds(pSeeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const fuzz::FuzzEntry entry = TheTarget().entry;
    entry(pData, nSize);
    return 0;
}
