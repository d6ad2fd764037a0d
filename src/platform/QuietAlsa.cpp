/*
 * Replaces ALSA's error handler, which prints to stderr by default, with an empty one; elsewhere
 * it does nothing.
 */
#include "platform/QuietAlsa.h"

#if defined(__linux__)
#include <alsa/asoundlib.h>
#endif

namespace platform
{
#if defined(__linux__)
namespace
{
void ignoreAlsaError (const char*, int, const char*, int, const char*, ...) {}
} // namespace

void silenceSoundSystemErrors()
{
    snd_lib_error_set_handler (ignoreAlsaError);
}
#else
void silenceSoundSystemErrors()
{
}
#endif
} // namespace platform
