#pragma once

// With CL_STARTUP_TRACE=1 in the environment, each step of the start-up writes
// "startup: <ms since main> +<ms since the step before> <step>" to stderr, to
// see where the time before the first paint goes. Without it, nothing is
// measured or written.
namespace StartupTrace {
// Starts the clock (the first line of main).
void Begin();
// The step just finished.
void Step(const char* name);
}  // namespace StartupTrace
