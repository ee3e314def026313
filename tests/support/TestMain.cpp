// The main of every test executable: each test runs with a fresh, empty data folder and config folder
// (VELMORAN_DATA_DIR, VELMORAN_CONFIG_DIR), removed again when the test ends. A test fails when it ends with
// an engine debug halt it did not declare (DebugHalts.h) or, in the GUI suites, with a dialog wait it left
// (ModalWaits.h).
#include "engine/base/Utilities.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef VELMORAN_TEST_GUI
#include "tests/support/ModalWaits.h"

#include <QApplication>
#endif

namespace {

class FreshFolders : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        m_root = MakeTempFolder();
        std::filesystem::create_directory(m_root / "data");
        std::filesystem::create_directory(m_root / "config");
        setenv("VELMORAN_DATA_DIR", (m_root / "data").c_str(), 1);
        setenv("VELMORAN_CONFIG_DIR", (m_root / "config").c_str(), 1);
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

private:
    static std::filesystem::path MakeTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmoran-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
        {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern;
    }

    std::filesystem::path m_root;
};

// Fails the test that ends with a debug halt it did not declare, and with a dialog wait it left.
class TestEndChecks : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override { DebugHaltReset(); }

    void OnTestEnd(const testing::TestInfo&) override
    {
#ifdef VELMORAN_TEST_GUI
        testing_support::EndModalWaits();
#endif
        if (DebugHaltCount() != 0)
            ADD_FAILURE() << DebugHaltCount() << " engine debug halt(s) the test did not declare; the last: "
                          << DebugHaltLastMessage();
        DebugHaltReset();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Headless however the tests are started.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef VELMORAN_TEST_GUI
    QApplication app(argc, argv);
    // A test that closes its last window must not end the event loop of the tests after it.
    QApplication::setQuitOnLastWindowClosed(false);
#endif
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
    testing::UnitTest::GetInstance()->listeners().Append(new TestEndChecks);
    return RUN_ALL_TESTS();
}
