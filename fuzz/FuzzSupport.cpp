#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz
{

std::vector<FuzzTargetInfo>& FuzzTargets()
{
    static std::vector<FuzzTargetInfo> targets;
    return targets;
}

const FuzzTargetInfo* FindFuzzTarget(const std::string& name)
{
    for (const FuzzTargetInfo& target : FuzzTargets())
        if (target.name == name)
            return &target;
    return nullptr;
}

FuzzTargetRegistrar::FuzzTargetRegistrar(const char* pName, FuzzEntry entry, SeedMaker seeds)
{
    FuzzTargets().push_back({pName, entry, seeds});
}

namespace
{

std::string g_kitDataRoot;

void RemoveKitDataFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_kitDataRoot, ignored);
}

std::string MakeKitDataFolder()
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "velmoran-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
    {
        std::perror("mkdtemp");
        std::abort();
    }
    const fs::path root = pattern;
    fs::create_directory(root / "data");
    fs::create_directory(root / "config");
    for (const fs::directory_entry& entry : fs::directory_iterator(VELMORAN_KIT_DATA))
        if (entry.path().extension() == ".pdb")
            fs::copy_file(entry.path(), root / "data" / entry.path().filename());
    g_kitDataRoot = root.string();
    std::atexit(RemoveKitDataFolder);
    return g_kitDataRoot;
}

} // namespace

const std::string& UseKitDataFolder()
{
    static const std::string root = MakeKitDataFolder();
    static const std::string data = root + "/data";
    static const std::string config = root + "/config";
    setenv("VELMORAN_DATA_DIR", data.c_str(), 1);
    setenv("VELMORAN_CONFIG_DIR", config.c_str(), 1);
    return data;
}

Bytes ReadKitDatabase(const std::string& name)
{
    std::ifstream in(std::string(VELMORAN_KIT_DATA) + "/" + name + ".pdb", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteDataFile(const std::string& name, const uint8_t* pData, size_t nSize)
{
    std::ofstream out(UseKitDataFolder() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    out.close();
    return static_cast<bool>(out);
}

} // namespace fuzz
