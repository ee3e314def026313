// Play in the demo keep: the party stands in front of the lever with gold, items and a spell, and the input's
// bytes are a player's keys, pen strokes, taps on the widgets shown, the play screen's commands, runs of
// ticks and a world change, which may come while a screen stands over play.
#include "fuzz/PlaySupport.h"

namespace
{

using fuzz::PlayInput;

std::vector<fuzz::Bytes> KeepSeeds()
{
    const uint8_t kUse = fuzz::PlayKeyIndex(3006);
    const uint8_t kForward = fuzz::PlayKeyIndex(1000);
    const uint8_t kTurnRight = fuzz::PlayKeyIndex(1006);
    const uint8_t kAttack = fuzz::PlayKeyIndex(3000);
    const uint8_t kMainMenu = fuzz::PlayKeyIndex(3007);
    return {
        PlayInput().Key(kUse).Ticks(16).Key(kForward).Ticks(8).Key(kForward).Ticks(8).m_bytes,
        PlayInput().Key(kTurnRight).Ticks(4).Key(kForward).Ticks(8).Key(kAttack).Ticks(16).m_bytes,
        PlayInput().Command(fuzz::PlayCommandIndex(36)).Ticks(2).TapWidget(3).Ticks(2).TapWidget(7).m_bytes,
        PlayInput().Command(fuzz::PlayCommandIndex(543)).Ticks(2).TapWidget(1).TapWidget(0).m_bytes,
        PlayInput().Command(fuzz::PlayCommandIndex(547)).Ticks(4).TapWidget(0).Ticks(16).m_bytes,
        PlayInput().Command(fuzz::PlayCommandIndex(535)).Ticks(2).PenDown(100, 100).PenUp(100, 100).m_bytes,
        PlayInput().Key(kMainMenu).Ticks(2).TapWidget(2).Ticks(4).TapWidget(0).m_bytes,
        // The inventory's first cell tapped before and after the world changes.
        PlayInput()
            .Command(fuzz::PlayCommandIndex(36))
            .Ticks(2)
            .PenDown(17, 47)
            .PenUp(17, 47)
            .WorldChange()
            .PenDown(17, 47)
            .PenUp(17, 47)
            .m_bytes,
        PlayInput().Key(kMainMenu).Ticks(2).TapWidget(4).Ticks(2).WorldChange().TapWidget(0).Ticks(4).m_bytes,
    };
}

} // namespace

VELMORAN_FUZZ_TARGET(play_keep, KeepSeeds)
{
    fuzz::RunPlayInput(fuzz::PlayStart::kDemoKeep, pData, nSize);
}
