// The real editor program, started offscreen on the starter data kit.
#include "tests/support/KitData.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>

#include <csignal>

namespace
{

// Long enough for a start under the sanitizers on a busy machine.
constexpr int kStartMilliseconds = 120000;
constexpr int kEndMilliseconds = 3000;

// Starts the editor, headless through the test program's own environment, and waits until its main window
// is shown and its message loop runs; the editor says so on its diagnostic log.
void StartEditor(QProcess& editor)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_LOGGING_RULES", "velmoran.editor.info=true");
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.start(VELMORAN_EDITOR_PROGRAM, {});
    ASSERT_TRUE(editor.waitForStarted()) << editor.errorString().toStdString();

    QByteArray output;
    const QDeadlineTimer deadline(kStartMilliseconds);
    while (!output.contains("The main window is shown"))
    {
        ASSERT_FALSE(deadline.hasExpired()) << "the editor did not show its window:\n"
                                            << output.toStdString();
        ASSERT_EQ(editor.state(), QProcess::Running) << "the editor ended early:\n" << output.toStdString();
        editor.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        output += editor.readAll();
    }
}

class EditorTerminationSignal : public testing::TestWithParam<int>
{
};

TEST_P(EditorTerminationSignal, ClosesTheMainWindowAndEndsWithStatusZero)
{
    testing_support::InstallKitData();
    QProcess editor;
    StartEditor(editor);
    if (HasFatalFailure())
    {
        editor.kill();
        editor.waitForFinished();
        return;
    }

    ASSERT_EQ(::kill(static_cast<pid_t>(editor.processId()), GetParam()), 0);
    const bool bEnded = editor.waitForFinished(kEndMilliseconds);
    if (!bEnded)
    {
        editor.kill();
        editor.waitForFinished();
    }
    const std::string output = editor.readAll().toStdString();
    ASSERT_TRUE(bEnded) << "still running " << kEndMilliseconds << " ms after the signal:\n" << output;
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(editor.exitCode(), 0) << output;
    EXPECT_NE(output.find("Closing on a termination signal"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Signals, EditorTerminationSignal, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info)
                         { return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT"); });

} // namespace
