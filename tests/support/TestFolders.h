#pragma once
#include <string>

namespace testing_support {

// The fresh data and config folders of the running test (set up by TestMain.cpp).
std::string DataFolder();
std::string ConfigFolder();

// A path inside the test's data folder.
std::string DataPath(const std::string& name);

}  // namespace testing_support
