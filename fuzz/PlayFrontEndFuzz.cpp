// Play from the front end: the intro over the demo keep, and the input's bytes are a player's keys, pen
// strokes, taps on the widgets shown and runs of ticks through the main menu, the new player, load and save,
// settings and worlds screens.
#include "fuzz/PlaySupport.h"

namespace
{

using fuzz::PlayInput;

std::vector<fuzz::Bytes> FrontEndSeeds()
{
    std::vector<fuzz::Bytes> seeds;
    // Past the intro, then each entry of the main menu.
    for (uint8_t nEntry = 0; nEntry < 8; ++nEntry)
        seeds.push_back(PlayInput()
                            .Ticks(4)
                            .PenDown(128, 128)
                            .PenUp(128, 128)
                            .Ticks(2)
                            .TapWidget(nEntry)
                            .Ticks(4)
                            .TapWidget(1)
                            .Ticks(2)
                            .TapWidget(3)
                            .m_bytes);
    return seeds;
}

} // namespace

VELMORAN_FUZZ_TARGET(play_front_end, FrontEndSeeds)
{
    fuzz::RunPlayInput(fuzz::PlayStart::kFrontEnd, pData, nSize);
}
