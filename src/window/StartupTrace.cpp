/*
 * Times the steps of the start-up on one shared clock; Begin reads the environment once, and Step
 * returns at once until a Begin has switched the trace on.
 */
#include "window/StartupTrace.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Trace {
    bool On = false;
    QElapsedTimer Clock;
    qint64 LastNs = 0;
};

Trace& TheTrace() {
    static Trace trace;
    return trace;
}

}  // namespace

void StartupTrace::Begin() {
    Trace& trace = TheTrace();
    const char* value = std::getenv("CL_STARTUP_TRACE");
    // Unset, empty or "0" means off; any other value, even "00", means on.
    trace.On = value && std::strcmp(value, "0") != 0 && *value != '\0';
    if (!trace.On) return;
    trace.Clock.start();
    trace.LastNs = 0;
}

void StartupTrace::Step(const char* name) {
    Trace& trace = TheTrace();
    if (!trace.On) return;
    const qint64 now = trace.Clock.nsecsElapsed();
    std::fprintf(stderr, "startup: %8.2f ms  +%7.2f  %s\n", now / 1e6, (now - trace.LastNs) / 1e6,
                 name);
    trace.LastNs = now;
}
