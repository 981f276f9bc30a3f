// audio_period.h: how much sound the device takes at a time.
#pragma once

// About 6 ms of sound, a power of two of frames: 256 at 44.1 and 48 kHz,
// 128 at 22050 Hz, 64 at 11025 Hz. An effect started in a frame waits for
// the next pull at most this long, and then plays behind one more buffer.
inline int audio_period_frames(int rate)
{
    int frames = 64;
    while (frames < 1024 && frames * 2 * 44100 <= rate * 256 * 3 / 2)
        frames *= 2;
    return frames;
}
