#pragma once
#include <cstdint>
#include <string>

class CWavSound;

// The widget-free checks of a sound file chosen for upload: a WAV file's container and format, a MOD
// file's bytes, and the one-line format text of a wav sound.

// Sample encoding codes of a wav sound.
enum EWavEncoding
{
    kWavSigned8 = 1,
    kWavUnsigned8 = 2,
    kWavPcm16 = 3,
    kWavMsAdpcm = 4,
};

// Checks the file at the path. A path that contains ".mod" (any case, anywhere) passes unopened with the
// message "Mod music" and all codes 0. Otherwise the file must be a WAV file of a supported encoding and
// rate: on success the codes (encoding, rate 1..4 for 8000/11025/16000/22050 Hz, channels 1 mono or 2
// stereo) and the duration in milliseconds are set and the message is left alone; on failure the
// message holds the reason. 1 when the file can be used, 0 when not.
int CheckSoundFile(const char* pPath, std::string& message, int& nEncoding, int& nRate, int& nChannels,
                   uint32_t& nDuration);

// "16bit PCM 22050Hz stereo": the encoding name, the rate and mono or stereo of the sound's codes; an
// empty text for no sound.
void FormatWavInfo(const CWavSound* pSound, std::string& text);

// Checks that the bytes are a MOD file that a mod base and a mod music can be cut from whole: its
// header, a known channel tag, at most 128 patterns, every pattern and sample within the file and no
// sample too long for its records. 1 when it passes, else 0 with the reason in the message.
int CheckModFile(const uint8_t* pFile, uint32_t nSize, std::string& message);

// A wav sound with the id and that many bytes of data fits its one record.
bool WavFitsRecord(const char* pId, uint32_t nDataSize);

// The message for a WAV file too large for its record.
extern const char* const kWavTooLargeMessage;
