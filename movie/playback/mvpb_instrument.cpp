// The achieved frame rate, measured over intervals of at least one second (longer for movies
// slower than one frame a second), and the slow event when it falls short.

#include "movie/playback/mvpb.h"

#include <cmath>
#include <unistd.h>

// Length of the measuring interval in seconds, one value shared by all instances.
int __mvPB_CheckInterval = 1;

namespace {
// Fraction of the expected rate: at 0.5, a movie due 30 frames a second is slow below 15.
double __mvSlowThreshold = 0.5;
} // namespace

clock_t __mvPB_Ticks()
{
    struct tms unused;
    return times(&unused);
}

long __mvPB_TicksPerSecond()
{
    return sysconf(_SC_CLK_TCK);
}

void __mvPB_ClearInstrument(MVplayback pb)
{
    pb->actualRate = -1.0;
    pb->instrumentStart = 0;
    pb->instrumentFrames = 0;
    __mvPB_CheckInterval = 1;
}

void __mvPB_InitInstrument(MVplayback pb)
{
    pb->instrumentStart = __mvPB_Ticks();
    pb->actualRate = -1.0;
    pb->instrumentFrames = 0;
    double r = std::fabs(pb->speed.load()) * pb->frameRate;
    // A rate of 0.4 frames a second gives 2.5, rounded up to 3 seconds, so that an interval can
    // hold a frame.
    if (r > 0 && r < 1.0)
        __mvPB_CheckInterval = static_cast<int>(std::ceil(1 / r));
}

void __mvPB_Instrument(MVplayback pb)
{
    clock_t now = __mvPB_Ticks();
    if (now - pb->instrumentStart <= __mvPB_TicksPerSecond() * __mvPB_CheckInterval) {
        pb->instrumentFrames++;
        return;
    }
    double rate = static_cast<double>(pb->instrumentFrames) / __mvPB_CheckInterval;
    pb->actualRate = rate;
    double expected = pb->frameRate * std::fabs(pb->speed.load());
    // With 12 frames counted in one second and 30 expected, 0.4 is below 0.5 and the event is
    // sent. The first test avoids dividing by zero at speed 0.
    if (expected > 0 && rate / expected < __mvPB_GetSlowThreshold() && pb->playing)
        __mvEV_SendEvent(pb, MV_EVENT_MASK_SLOW);
    pb->instrumentFrames = 0;
    pb->instrumentStart = now;
}

void mvSetSlowThreshold(double threshold)
{
    __mvSlowThreshold = threshold;
}

double mvGetSlowThreshold()
{
    return __mvSlowThreshold;
}

double __mvPB_GetSlowThreshold()
{
    return __mvSlowThreshold;
}
