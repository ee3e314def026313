/*
 * Finds the running test's data and config folders through environment variables, read anew on
 * each call so that folders changed between tests are picked up, and reads and writes whole files
 * as raw bytes.
 */
#include "tests/support/TestFolders.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {
std::string FromEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

std::string DataFolder()
{
    return FromEnv("VELMORAN_DATA_DIR");
}

std::string ConfigFolder()
{
    return FromEnv("VELMORAN_CONFIG_DIR");
}

std::string DataPath(const std::string& name)
{
    return DataFolder() + "/" + name;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, since buffered bytes may be written only then and a failure shows in
    // the stream's state.
    return static_cast<bool>(out);
}

}  // namespace testing_support
