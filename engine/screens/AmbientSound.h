#pragma once
#include <cstdint>

class CWavSound;

// One looping sound of the world around the party.
class CAmbientSound
{
public:
    int32_t m_channel = 0; // as the loop's start gave it
    int32_t m_volume = 0;  // 1..10
    CWavSound* m_sound = nullptr;
};
