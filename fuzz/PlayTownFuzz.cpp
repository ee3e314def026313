// Play in the demo town: the party stands in front of the gambler with gold, items and a spell, and the
// input's bytes are a player's keys, pen strokes, taps on the widgets shown, the play screen's commands and
// runs of ticks.
#include "fuzz/PlaySupport.h"

namespace
{

using fuzz::PlayInput;

std::vector<fuzz::Bytes> TownSeeds()
{
    const uint8_t kUse = fuzz::PlayKeyIndex(3006);
    const uint8_t kSpell = fuzz::PlayKeyIndex(3001);
    const uint8_t kForward = fuzz::PlayKeyIndex(1000);
    return {
        PlayInput().Key(kUse).Ticks(4).TapWidget(0).Ticks(2).TapWidget(5).Ticks(2).TapWidget(9).m_bytes,
        PlayInput().Key(kUse).Ticks(4).TapWidget(12).Ticks(4).TapWidget(3).Ticks(4).TapWidget(1).m_bytes,
        PlayInput().Command(fuzz::PlayCommandIndex(36)).Ticks(2).TapWidget(10).Ticks(2).TapWidget(20).m_bytes,
        PlayInput().Key(kSpell).Ticks(2).TapWidget(2).TapWidget(0).Ticks(8).m_bytes,
        PlayInput().Command(fuzz::PlayCommandIndex(546)).Ticks(2).TapWidget(1).TapWidget(0).Ticks(8).m_bytes,
        PlayInput().Key(kForward).Ticks(8).Key(kForward).Ticks(8).Key(kUse).Ticks(8).m_bytes,
    };
}

} // namespace

VELMORAN_FUZZ_TARGET(play_town, TownSeeds)
{
    fuzz::RunPlayInput(fuzz::PlayStart::kTown, pData, nSize);
}
