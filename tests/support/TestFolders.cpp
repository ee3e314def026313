#include "tests/support/TestFolders.h"

#include <cstdlib>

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

}  // namespace testing_support
