#pragma once

namespace testing_support {

// Copies the starter data kit (the interface database, the base worlds and the demo world) into the
// running test's data folder.
void InstallKitData();

}  // namespace testing_support
