#pragma once

#include <functional>

namespace platform
{
/** Calls onQuit on the message thread when the system asks the program to end (SIGTERM on Linux,
    as sent at logout or by a service manager). Elsewhere the framework delivers that request itself.
*/
void onQuitSignal (std::function<void()> onQuit);
} // namespace platform
