// The real editor program, started on the starter data kit: headless, or on Qt's VNC platform, where the
// test types on its keyboard as a user would.
#include "editor/WorldHistory.h"
#include "platform/Registry.h"
#include "tests/support/KitData.h"
#include "tests/support/TestFolders.h"
#include "tests/support/VncKeyboard.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using testing_support::VncKeyboard;

// Long enough for a start or a world load under the sanitizers on a busy machine.
constexpr int kStartMilliseconds = 120000;
// A hang guard for the end after a signal: the editor ends within seconds, and the test prints how long it
// took instead of checking it.
constexpr int kEndMilliseconds = 60000;

// The editor process of a test; killed when the test leaves it running.
class EditorProcess
{
public:
    ~EditorProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

    // Starts the editor with the test program's own environment (headless, the test's folders) and the
    // extra variables, and waits until its main window is shown and its message loop runs.
    void Start(const std::map<QString, QString>& extraEnvironment = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_LOGGING_RULES", "velmoran.editor.info=true");
        for (const auto& [name, value] : extraEnvironment)
            environment.insert(name, value);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(VELMORAN_EDITOR_PROGRAM, {});
        ASSERT_TRUE(m_process.waitForStarted()) << m_process.errorString().toStdString();
        WaitForLog("The main window is shown");
    }

    // Waits until the editor's diagnostic log says the text, after what the last wait found.
    void WaitForLog(const QString& text)
    {
        const QDeadlineTimer deadline(kStartMilliseconds);
        qsizetype nFound = -1;
        while ((nFound = QString::fromLocal8Bit(m_output).indexOf(text, m_nSearchFrom)) < 0)
        {
            ASSERT_FALSE(deadline.hasExpired()) << "the editor did not say " << text.toStdString() << ":\n"
                                                << m_output.toStdString();
            ASSERT_EQ(m_process.state(), QProcess::Running) << "the editor ended early:\n"
                                                            << m_output.toStdString();
            m_process.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
            m_output += m_process.readAll();
        }
        m_nSearchFrom = nFound + text.size();
    }

    // Sends the signal and waits for the editor to end, printing the time it took; false when it is still
    // running when the hang guard runs out.
    bool SignalAndWait(int nSignal)
    {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(::kill(static_cast<pid_t>(m_process.processId()), nSignal), 0);
        const bool bEnded = m_process.waitForFinished(kEndMilliseconds);
        m_output += m_process.readAll();
        if (bEnded)
            std::cout << "[  FIGURE  ] the editor ended " << clock.elapsed() << " ms after SIG"
                      << sigabbrev_np(nSignal) << std::endl;
        return bEnded;
    }

    const QProcess& Process() const { return m_process; }
    std::string Output() const { return m_output.toStdString(); }

private:
    QProcess m_process;
    QByteArray m_output;
    qsizetype m_nSearchFrom = 0;
};

class EditorTerminationSignal : public testing::TestWithParam<int>
{
};

TEST_P(EditorTerminationSignal, ClosesTheMainWindowAndEndsWithStatusZero)
{
    testing_support::InstallKitData();
    EditorProcess editor;
    ASSERT_NO_FATAL_FAILURE(editor.Start());

    ASSERT_TRUE(editor.SignalAndWait(GetParam()))
        << "still running " << kEndMilliseconds << " ms after the signal:\n"
        << editor.Output();
    EXPECT_EQ(editor.Process().exitStatus(), QProcess::NormalExit) << editor.Output();
    EXPECT_EQ(editor.Process().exitCode(), 0) << editor.Output();
    EXPECT_NE(editor.Output().find("Closing on a termination signal"), std::string::npos) << editor.Output();
}

INSTANTIATE_TEST_SUITE_P(Signals, EditorTerminationSignal, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info)
                         { return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT"); });

// Every file of the data folder with its bytes.
std::map<std::string, std::vector<uint8_t>> DataFolderFiles()
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(testing_support::DataFolder()))
        files[entry.path().filename().string()] = testing_support::ReadFileBytes(entry.path().string());
    return files;
}

// What is open in front of the changed world when the signal comes.
struct OpenAtTheEnd
{
    const char* pName;
    std::function<void(EditorProcess&, VncKeyboard&)> open;
};

void PrintTo(const OpenAtTheEnd& open, std::ostream* pOut)
{
    *pOut << open.pName;
}

class EditorEndingWithAChangedWorld : public testing::TestWithParam<OpenAtTheEnd>
{
};

// The demo is loaded from the recent worlds that open at start-up, a position is cleared, and then the
// system ends the editor.
TEST_P(EditorEndingWithAChangedWorld, EndsWithinSecondsAskingNothingAndWritingNothing)
{
    testing_support::InstallKitData();
    platform::RegWriteString(kEditorRegistryKey, "LastFile01", testing_support::DataPath("VelmoranDemo.pdb"));
    const auto filesBefore = DataFolderFiles();
    const int nPort = testing_support::FreeLocalPort();
    ASSERT_NE(nPort, 0);

    // Qt's VNC platform keeps its screen buffers to the end: not the editor's leak.
    const std::string suppressions =
        (std::filesystem::path(testing_support::DataFolder()).parent_path() / "vnc-leaks.supp").string();
    const std::string rule = "leak:libqvnc.so\n";
    ASSERT_TRUE(
        testing_support::WriteFileBytes(suppressions, std::vector<uint8_t>(rule.begin(), rule.end())));

    EditorProcess editor;
    ASSERT_NO_FATAL_FAILURE(editor.Start(
        {{"QT_QPA_PLATFORM", QString("vnc:size=1280x800:port=%1").arg(nPort)},
         {"LSAN_OPTIONS",
          QString("suppressions=%1:print_suppressions=0").arg(QString::fromStdString(suppressions))}}));
    VncKeyboard keyboard;
    std::string error;
    ASSERT_TRUE(keyboard.Connect(nPort, kStartMilliseconds, error)) << error;
    ASSERT_NO_FATAL_FAILURE(editor.WaitForLog("Active window: \"Velmoran Editor - File history\""));
    ASSERT_TRUE(keyboard.Press(testing_support::kKeyReturn));
    ASSERT_NO_FATAL_FAILURE(editor.WaitForLog("VelmoranDemo.pdb\""));
    ASSERT_TRUE(keyboard.Press(testing_support::kKeyRight));
    ASSERT_TRUE(keyboard.Press(testing_support::kKeyDelete, {testing_support::kKeyShift}));
    ASSERT_NO_FATAL_FAILURE(editor.WaitForLog("VelmoranDemo.pdb (modified)\""));
    ASSERT_NO_FATAL_FAILURE(GetParam().open(editor, keyboard));

    ASSERT_TRUE(editor.SignalAndWait(SIGTERM))
        << "still running " << kEndMilliseconds << " ms after SIGTERM:\n"
        << editor.Output();
    EXPECT_EQ(editor.Process().exitCode(), 0) << editor.Output();
    EXPECT_EQ(editor.Output().find("Do you want to save?"), std::string::npos) << editor.Output();
    EXPECT_TRUE(DataFolderFiles() == filesBefore) << "the editor wrote to its data folder";
}

INSTANTIATE_TEST_SUITE_P(
    Open, EditorEndingWithAChangedWorld,
    testing::Values(OpenAtTheEnd{"Nothing", [](EditorProcess&, VncKeyboard&) {}},
                    OpenAtTheEnd{"TheRecentWorlds",
                                 [](EditorProcess& editor, VncKeyboard& keyboard)
                                 {
                                     ASSERT_TRUE(keyboard.Press('o', {testing_support::kKeyControl}));
                                     editor.WaitForLog("Active window: \"Velmoran Editor - File history\"");
                                 }}),
    [](const testing::TestParamInfo<OpenAtTheEnd>& info) { return std::string(info.param.pName); });

} // namespace
