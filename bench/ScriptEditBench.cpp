// Typing into the script edit control: 1,000 characters into a 2,000-line script, repainting after each.
#include "editor/ColorEdit/ColorEditWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr int kScriptLines = 2000;
constexpr int kKeystrokes = 1000;

// Makes the one QApplication on first use; it must exist before any widget. The arguments are
// static too, because Qt keeps references to argc and argv for the application's whole life.
QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_ScriptEditBench";
    static char* argv[] = {name, nullptr};
    // Has to come before the application is constructed, which is when Qt picks its platform; a
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

std::string Script()
{
    std::string script;
    for (int i = 0; i < kScriptLines; ++i)
        script += i % 4 == 0   ? "if (getglobal(\"door\") == 12) { // opened\n"
                  : i % 4 == 1 ? "\tsetglobal(\"door\", 13);\n"
                  : i % 4 == 2 ? "\tmessage(\"The door creaks open.\");\n"
                               : "}\n";
    return script;
}

void TypeIntoALongScript(benchmark::State& state)
{
    Application();
    QWidget parent;
    parent.resize(640, 480);
    auto* pEdit = new ColorEditWnd(&parent, QRect(0, 0, 620, 460), 1203, 2, 84, "Courier New", true);
    CScriptColorizer colorizer;
    colorizer.LoadWords();
    pEdit->SetColorizer(&colorizer);
    parent.show();
    const std::string script = Script();
    // 36 characters with the line end, so 1,000 keystrokes type 27 whole lines and 28 characters
    // of the next.
    const std::string typed = "x = getglobal(\"count\") + 1; // step\n";
    for (auto _ : state)
    {
        state.PauseTiming();
        // Puts the original text back, untimed, so that typed lines do not pile up from one
        // iteration to the next.
        pEdit->SetText(script.c_str());
        pEdit->GoToLine(kScriptLines / 2);
        // Handles events still queued by the new text and the jump, so their cost stays out of the
        // timed part.
        QApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < kKeystrokes; ++i)
        {
            const char c = typed[static_cast<size_t>(i) % typed.size()];
            // Return carries '\r' as its text, as a real key press does in Qt; the other
            // characters have key code 0 and are known by their text alone.
            QKeyEvent event(QEvent::KeyPress, c == '\n' ? Qt::Key_Return : 0, Qt::NoModifier,
                            QString(QChar(c == '\n' ? '\r' : c)));
            QApplication::sendEvent(pEdit, &event);
            // repaint paints at once, where update would let several keystrokes share one paint.
            pEdit->viewport()->repaint();
        }
    }
    state.SetItemsProcessed(state.iterations() * kKeystrokes);
    // Inverting the rate gives seconds per keystroke: 1,000 keys in 0.5 s show as 0.0005.
    state.counters["per_keystroke"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kKeystrokes),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(TypeIntoALongScript)->Unit(benchmark::kMillisecond);
