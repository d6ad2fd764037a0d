#pragma once

namespace platform
{
/** Stops the sound system's own error lines (on Linux, ALSA's "cannot open /dev/snd/seq" and the like)
    from reaching the terminal. Kelo reports what matters to the user itself; a machine without a
    MIDI service simply shows empty port lists.
*/
void silenceSoundSystemErrors();
} // namespace platform
