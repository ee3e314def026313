/*
 * Copies the .pdb files lying directly in the VELMORAN_KIT_DATA folder over their namesakes in the
 * test's data folder.
 */
#include "tests/support/KitData.h"

#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testing_support {

void InstallKitData()
{
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(VELMORAN_KIT_DATA))
    {
        if (entry.path().extension() != ".pdb")
            continue;
        std::error_code error;
        fs::copy_file(entry.path(), fs::path(DataFolder()) / entry.path().filename(),
                      fs::copy_options::overwrite_existing, error);
        // The assertion returns from this function alone, so a caller must check for a fatal
        // failure itself.
        ASSERT_FALSE(error) << entry.path() << ": " << error.message();
    }
}

}  // namespace testing_support
