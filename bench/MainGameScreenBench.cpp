// The main game screen on the demo world of the starter kit: the per-tick driver while the party walks and
// turns through the keep, and frames of the first-person view from a fixed walk.
#include "BenchDataFolder.h"

#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tools/kit/Kit.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

namespace
{

constexpr int kDeviceKind = 4;
constexpr uint32_t kTickPeriod = 50; // the editor's test-play timer, in milliseconds

constexpr uint16_t kKeyForward = 1000;
constexpr uint16_t kKeyBack = 1002;
constexpr uint16_t kKeyTurnLeft = 1004;
constexpr uint16_t kKeyTurnRight = 1006;

// A walk through room A of the keep that comes back to where it began.
constexpr uint16_t kWalk[] = {kKeyForward,   kKeyForward, kKeyTurnLeft, kKeyForward, kKeyTurnLeft,
                              kKeyTurnLeft,  kKeyForward, kKeyTurnLeft, kKeyBack,    kKeyBack,
                              kKeyTurnRight, kKeyForward, kKeyTurnRight};

// The kit generated into a temporary data folder, a game started on it with the demo world open on the
// keep, and the party in room A facing east.
class DemoGame
{
public:
    DemoGame()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("SDL_AUDIODRIVER", "dummy");
        m_pApplication = std::make_unique<QGuiApplication>(m_argc, m_argv);
        const char* pFolder = std::getenv("VELMORAN_DATA_DIR");
        if (!pFolder || kit::Generate(pFolder) != 0)
            return;
        m_game.Init(kDeviceKind);
        if (!kit::LoadWorlds(m_game, pFolder))
            return;
        CWorld* pWorld = m_game.m_pCurrentWorld;
        CMapArea* pKeep = pWorld->FindMap("demo_keep");
        m_pScreen = m_game.GetMainGameScreen();
        if (!pKeep || !m_pScreen)
            return;
        m_pScreen->Reset();
        pWorld->SetCurrentMap(pKeep);
        m_pScreen->m_playerX = 11;
        m_pScreen->m_playerY = 12;
        m_pScreen->LoadWindow();
        m_pScreen->m_facing = 270;
        m_bReady = true;
    }

    // Restarts the walk from the party's first place.
    void Restart()
    {
        m_pScreen->m_playerX = 11;
        m_pScreen->m_playerY = 12;
        m_pScreen->m_subX = 0x8000;
        m_pScreen->m_subY = 0x8000;
        m_pScreen->m_moving = 0;
        m_pScreen->m_turning = 0;
        m_pScreen->m_facing = 270;
        m_nStep = 0;
    }

    // One call of the driver a tick period after the last; a new move of the walk starts when the last
    // one is over. The number of the walk's moves started so far.
    void Tick()
    {
        if (!m_pScreen->IsBusy())
        {
            m_pScreen->OnKey(kWalk[m_nStep % std::size(kWalk)]);
            ++m_nStep;
        }
        m_nNow += kTickPeriod;
        m_pScreen->RunTick(++m_nTick, m_nNow);
    }

    BenchDataFolder m_folder; // first: the kit is written into it
    int m_argc = 1;
    char m_name[6] = "bench";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_pApplication;
    CGame m_game;
    CMainGameScreen* m_pScreen = nullptr;
    bool m_bReady = false;
    uint32_t m_nNow = 100000;
    uint32_t m_nTick = 0;
    size_t m_nStep = 0;
};

// The demo at the start of its walk; null, with the benchmark skipped, when the demo world did not load.
DemoGame* StartWalk(benchmark::State& state)
{
    static DemoGame demo;
    if (!demo.m_bReady)
    {
        state.SkipWithError("the demo world did not load");
        return nullptr;
    }
    demo.Restart();
    return &demo;
}

// Reports the iterations as items and as a rate under the name.
void CountPerSecond(benchmark::State& state, const char* pName)
{
    state.SetItemsProcessed(state.iterations());
    state.counters[pName] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The whole per-tick driver: timers, movement, step events, animation and the frame it draws.
void DriverTick(benchmark::State& state)
{
    DemoGame* pDemo = StartWalk(state);
    if (!pDemo)
        return;
    for (auto _ : state)
        pDemo->Tick();
    CountPerSecond(state, "ticks/s");
}
BENCHMARK(DriverTick);

// Frames of the view only, from the places and facings of 1,000 ticks of the walk.
void ViewFrame(benchmark::State& state)
{
    DemoGame* pDemo = StartWalk(state);
    if (!pDemo)
        return;
    for (auto _ : state)
    {
        state.PauseTiming();
        pDemo->Tick();
        state.ResumeTiming();
        pDemo->m_pScreen->RenderView();
    }
    CountPerSecond(state, "frames/s");
}
BENCHMARK(ViewFrame)->Iterations(1000);

} // namespace
