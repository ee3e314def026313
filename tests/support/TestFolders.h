#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The fresh data and config folders of the running test (set up by TestMain.cpp).
std::string DataFolder();
std::string ConfigFolder();

// A path inside the test's data folder.
std::string DataPath(const std::string& name);

// The whole content of a file (empty when it cannot be read), and writing one; true when written.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace testing_support
