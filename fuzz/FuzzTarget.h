#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A fuzz target: an entry that hands one input to a reader of outside data the way the program does, and
// the seed inputs that start its corpus. The fuzzers (fuzz/FuzzMain.cpp) and the regression suite
// (tests/fuzz) call the same entries.
namespace fuzz
{

using Bytes = std::vector<uint8_t>;
using FuzzEntry = void (*)(const uint8_t* pData, size_t nSize);
using SeedMaker = std::vector<Bytes> (*)();

struct FuzzTargetInfo
{
    std::string name;
    FuzzEntry entry = nullptr;
    SeedMaker seeds = nullptr;
};

// Every target linked into this program.
std::vector<FuzzTargetInfo>& FuzzTargets();
const FuzzTargetInfo* FindFuzzTarget(const std::string& name);

struct FuzzTargetRegistrar
{
    FuzzTargetRegistrar(const char* pName, FuzzEntry entry, SeedMaker seeds);
};

} // namespace fuzz

// Defines the entry of target NAME (a body taking pData and nSize) with SEEDS, a function returning its
// seed inputs.
#define VELMORAN_FUZZ_TARGET(NAME, SEEDS)                                                                    \
    static void FuzzEntry_##NAME(const uint8_t* pData, size_t nSize);                                        \
    static const fuzz::FuzzTargetRegistrar g_fuzzRegistrar_##NAME(#NAME, FuzzEntry_##NAME, SEEDS);           \
    static void FuzzEntry_##NAME(const uint8_t* pData, size_t nSize)
