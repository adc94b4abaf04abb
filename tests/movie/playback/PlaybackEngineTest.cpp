// The engine's parts that need no window: the command channel, bounds and loop modes, the
// resamplers, the event queue, the view geometry, the standard audio rates, and the answers
// for a movie that has no playback instance.

// GoogleTest before the X headers, whose macros (None, Status) it would trip over.
#include <gtest/gtest.h>

#include "movie/playback/mvpb.h"

#include <poll.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Owns the playback record a test works on. The 77 given to __mvPB_Init is the movie number the
// event test expects back, and the nulls and zero beside it leave the record without a window. The
// default size of 320 by 240 is the picture the geometry test magnifies.
struct Record {
    std::unique_ptr<_MVplayback> pb {new _MVplayback};
    Record(int width = 320, int height = 240)
    {
        __mvPB_Init(pb.get(), 77, nullptr, 0, nullptr);
        pb->width = width;
        pb->height = height;
    }
    MVplayback operator->() { return pb.get(); }
    MVplayback get() { return pb.get(); }
};

// The zero timeout makes poll answer at once, so this tells whether the descriptor has input now
// and never waits for some to come.
bool readable(int fd)
{
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

TEST(PlaybackEngine, CommandsWithoutHandlersAnswerZeroAndClearTheErrorNumber)
{
    ASSERT_EQ(__mvPB_InitOpenGLPlaybackGlobals(nullptr, 0, nullptr), 0);
    for (int number : {0, 5, 9, 13, 21, 99, -3}) {
        SCOPED_TRACE(number);
        // Set to a nonzero value before each command, so that the zero expected below can only
        // have come from the call.
        mvErrno = 1011;
        MVplayCommand cmd {};
        cmd.command = number;
        EXPECT_EQ(__mvPB_Command(cmd), 0);
        EXPECT_EQ(mvErrno, 0);
    }
    // Removing nothing is nothing.
    MVplayCommand remove {};
    remove.command = MV_CMD_REM_PLAYBACK;
    EXPECT_EQ(__mvPB_Command(remove), 0);
    __mvPB_ExitHandler();
    EXPECT_EQ(__mvPB_IsInitialized(), 0);
    // A second exit, after everything has been taken down, has to be harmless as well.
    __mvPB_ExitHandler();
}

TEST(PlaybackEngine, BoundsFollowTheLoopMode)
{
    struct Case {
        int mode, limit, count, frame;
        double speed;
        int wantFrame, wantResult, wantCount;
        double wantSpeed;
    } cases[] = {
        {0, 0, 0, 10, 1, 9, -1, 0, 1}, // once: stops at the end
        {0, 0, 0, 1, -1, 2, -1, 0, -1}, // once backwards: stops at the start
        {1, 0, 0, 10, 1, 2, 0, 0, 1}, // loop: on at the start
        {1, 0, 0, 1, -1, 9, 0, 0, -1}, // loop backwards: on at the end
        {2, 0, 0, 10, 1, 9, 0, 0, -1}, // swing: stays at the end, turns
        {2, 0, 0, 1, -2, 2, 0, 0, 2}, // swing at the start
        {3, 0, 0, 12, 1, 12, 0, 0, 1}, // unknown mode: frame kept
        {1, 3, 1, 10, 1, 2, 0, 2, 1}, // second of three crossings
        {1, 3, 2, 10, 1, 2, -1, 0, 1}, // third crossing stops, count back at 0
        {1, 3, 2, 5, 1, 5, 0, 2, 1}, // inside the range: no crossing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " frame " << c.frame);
        Record r;
        // The range is frames 2 to 9 in each case, so 10 is one past the end and 1 one before the
        // start. A result of 0 means play on and -1 means stop. With a limit of 0 the loop goes on
        // and the count stays 0. A swing only changes the sign of the speed: -2 at the start
        // becomes 2.
        r->startFrame = 2;
        r->endFrame = 9;
        r->loopMode = c.mode;
        r->loopLimit = c.limit;
        r->loopCount = c.count;
        r->speed = c.speed;
        // A copy, because the check writes the corrected frame back through the pointer and the
        // table is const.
        int frame = c.frame;
        EXPECT_EQ(__mvPB_CheckBounds(r.get(), &frame), c.wantResult);
        EXPECT_EQ(frame, c.wantFrame);
        EXPECT_EQ(r->loopCount, c.wantCount);
        EXPECT_DOUBLE_EQ(r->speed, c.wantSpeed);
    }
}

TEST(PlaybackEngine, FrameDelaysAndSampleCountsFollowTheSpeed)
{
    // The delay is the frame time in microseconds divided by the size of the speed: 1000000 / 25
    // is 40000, and at speed -0.5 it is 80000, the sign being dropped. The samples depend on the
    // speed alone: 1470 / 0.5 is 2940, while a rate of 0.5 leaves them at 1470.
    struct Case {
        float rate;
        double speed;
        int delay, samples;
    } cases[] = {{25, 1, 40000, 1470},
                 {25, 2, 20000, 735},
                 {25, -0.5, 80000, 2940},
                 {0.5f, 1, 2000000, 1470},
                 {30, 1, 33333, 1470}};
    for (const Case& c : cases) {
        Record r;
        r->frameRate = c.rate;
        r->speed = c.speed;
        __mvPB_CalcDelayFromSpeed(r.get());
        EXPECT_EQ(r->frameDelay, c.delay) << c.rate << " " << c.speed;
        EXPECT_EQ(__mvPB_CalcSamplesFromSpeed(r.get(), 1470), c.samples);
    }
}

TEST(PlaybackEngine, ResamplersJoinBuffersAndStayInsideTheInput)
{
    // Stereo ramps: left counts up by 100, right down by 100.
    const int frames = 8;
    std::vector<int16_t> in;
    for (int f = 0; f < frames; f++) {
        in.push_back(static_cast<int16_t>(100 * f));
        in.push_back(static_cast<int16_t>(-100 * f));
    }
    // Twice as fast: every second input frame, exactly.
    std::vector<int16_t> out(2 * frames / 2);
    // Carries the last input sample of each channel from one buffer to the next. The decimation
    // leaves 700 and -700 here, and the interpolation further down starts from them, so the order
    // of the two calls matters.
    int32_t last[4] = {0, 0, 0, 0};
    __mvDecimate16Poly1(in.data(), out.data(), frames, frames / 2, 2, last, 2.0f);
    EXPECT_EQ(out, (std::vector<int16_t> {0, 0, 200, -200, 400, -400, 600, -600}));
    EXPECT_EQ(last[0], 700);
    EXPECT_EQ(last[1], -700);

    // Half as fast from the previous buffer's last sample (700): trailing by one input frame.
    std::vector<int16_t> slow(2 * frames * 2);
    // Output i stands at input position i * 0.5 - 1, where position -1 is the carried sample. So
    // output 1 is halfway between 700 and 0, which is 350, output 3 is 50, and output 15 at
    // position 6.5 is 650. The input's own last sample, 700, is left for the next buffer.
    __mvInterpolate16Poly1(in.data(), slow.data(), frames, frames * 2, 2, last, 0.5f);
    std::vector<int16_t> left;
    for (size_t i = 0; i < slow.size(); i += 2)
        left.push_back(slow[i]);
    EXPECT_EQ(left, (std::vector<int16_t> {700, 350, 0, 50, 100, 150, 200, 250, 300, 350, 400, 450,
                                           500, 550, 600, 650}));

    // A step that walks past the end reads the last input frame, never beyond it (ASan).
    std::vector<int8_t> in8 = {10, 20, 30};
    std::vector<int8_t> out8(5);
    int32_t last8[4] = {0, 0, 0, 0};
    // The positions are 0, 0.75, 1.5, 2.25 and 3. The second gives 17.5, cut to 17, and the last
    // two have no right-hand neighbour in the input, so both give 30.
    __mvDecimate8Poly1(in8.data(), out8.data(), 3, 5, 1, last8, 0.75f);
    EXPECT_EQ(out8, (std::vector<int8_t> {10, 17, 25, 30, 30}));
    std::vector<int8_t> up8(9);
    // Values interpolated between samples of 10 to 30 cannot leave that range, so one outside it
    // would show a sample taken from elsewhere.
    __mvInterpolate8Poly1(in8.data(), up8.data(), 3, 9, 1, last8, 0.4f);
    for (int8_t v : up8) {
        EXPECT_GE(v, 10);
        EXPECT_LE(v, 30);
    }
}

TEST(PlaybackEngine, EventsQueueOnlyOnceAskedForAndComeOutInOrder)
{
    __mvPB_ExitHandler(); // no queue yet
    Record r;
    mvSetSelectEvents(MV_EVENT_MASK_FRAME | MV_EVENT_MASK_STOP);
    r->displayedFrame = 1;
    // The event is selected, but nobody has asked for the descriptor yet, so it is dropped without
    // an error: the call answers 0 and nothing is pending.
    EXPECT_EQ(__mvEV_SendEvent(r.get(), MV_EVENT_MASK_FRAME), 0);
    EXPECT_EQ(mvPendingEvents(), 0);

    int fd = -1;
    ASSERT_EQ(mvGetEventFD(&fd), 0);
    EXPECT_FALSE(readable(fd));
    for (int f = 0; f < 25; f++) {
        r->displayedFrame = f;
        // Every fifth event is a stop and the others are frames, so the loop that takes them out
        // also checks that the order holds across both types.
        EXPECT_EQ(__mvEV_SendEvent(r.get(), f % 5 ? MV_EVENT_MASK_FRAME : MV_EVENT_MASK_STOP), 0);
    }
    // Not selected: slow and error events.
    EXPECT_EQ(__mvEV_SendEvent(r.get(), MV_EVENT_MASK_SLOW), 0);
    EXPECT_EQ(mvPendingEvents(), 25);
    EXPECT_TRUE(readable(fd));
    MVevent peeked;
    // Peeking must leave the event in the queue: the loop below still expects frame 0 first and 25
    // events in all.
    ASSERT_EQ(mvPeekEvent(&peeked), 0);
    EXPECT_EQ(peeked.frame, 0);
    for (int f = 0; f < 25; f++) {
        MVevent e;
        ASSERT_EQ(mvNextEvent(&e), 0);
        EXPECT_EQ(e.frame, f);
        EXPECT_EQ(e.movie, 77);
        EXPECT_EQ(e.type, f % 5 ? MV_EVENT_FRAME : MV_EVENT_STOP);
    }
    // The descriptor has to fall quiet once the last event is taken, or a caller polling it would
    // wake again and again for nothing.
    EXPECT_FALSE(readable(fd));
    MVevent none;
    EXPECT_EQ(mvNextEvent(&none), -1);
    // An error event takes its value from the record's errorCode and its frame from
    // displayedFrame, so both are set before sending.
    r->displayedFrame = 99;
    r->errorCode = 1011;
    mvSetSelectEvents(MV_EVENT_MASK_ERROR);
    EXPECT_EQ(__mvEV_SendEvent(r.get(), MV_EVENT_MASK_ERROR), 0);
    EXPECT_TRUE(readable(fd));
    MVevent error;
    ASSERT_EQ(mvNextEvent(&error), 0);
    EXPECT_EQ(error.type, MV_EVENT_ERROR);
    EXPECT_EQ(error.value, 1011);
    EXPECT_EQ(error.frame, 99);
    __mvPB_ExitHandler();
}

TEST(PlaybackEngine, ImagesAreMagnifiedByWholeFactorsAndCentred)
{
    // The factor is the largest whole one at which 320 by 240 fits the view, but at least 1. For
    // 700 by 500 it is 2, with margins of (700 - 640) / 2 = 30 and (500 - 480) / 2 = 10. A view
    // smaller than the picture gives negative origins, and 959 is one pixel short of factor 3.
    struct Case {
        int viewW, viewH, zoom, imageW, imageH, originX, originY;
    } cases[] = {{700, 500, 2, 640, 480, 30, 10},
                 {300, 200, 1, 320, 240, -10, -20},
                 {960, 720, 3, 960, 720, 0, 0},
                 {959, 720, 2, 640, 480, 159, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewW << "x" << c.viewH);
        Record r;
        MVplayCommand cmd {};
        cmd.instance = r.get();
        cmd.words[0] = c.viewW;
        cmd.words[1] = c.viewH;
        __mvPBmain_SetViewSize(cmd);
        EXPECT_DOUBLE_EQ(r->zoom, c.zoom);
        EXPECT_EQ(r->zoomedWidth, c.imageW);
        EXPECT_EQ(r->zoomedHeight, c.imageH);
        EXPECT_EQ(r->originX, c.originX);
        EXPECT_EQ(r->originY, c.originY);
    }
}

TEST(PlaybackEngine, SoundRatesSnapToTheNearestStandardRate)
{
    // Nearest goes by ratio, not by difference. 9392 is 1392 from 8000 and 1633 from 11025, yet
    // goes to 11025, because the change comes at about the geometric mean, sqrt(8000 * 11025) =
    // 9391.5. Rates outside the table's ends take the end: 1 gives 8000 and 96000 gives 48000.
    struct Case {
        int in, out;
    } cases[] = {{1, 8000},      {9391, 8000},   {9392, 11025},  {11025, 11025}, {22050, 22050},
                 {37566, 32000}, {37567, 44100}, {46009, 44100}, {46010, 48000}, {96000, 48000}};
    for (const Case& c : cases)
        EXPECT_EQ(__mvPB_SnapAudioRate(c.in), c.out) << c.in;
}

TEST(PlaybackEngine, AMovieWithoutAnInstanceIsRefusedWith1001)
{
    // Being a constant, the number can be used in the lambdas below without a capture; only the
    // variables that receive results are captured, by reference.
    const MVid movie = 424242;
    double speed = 0;
    int a = 0, b = 0, c = 0;
    struct Call {
        const char* name;
        std::function<int()> call;
    } calls[] = {
        {"play", [] { return mvPlay(movie); }},
        {"stop", [] { return mvStop(movie); }},
        {"set frame", [] { return mvSetCurrentFrame(movie, 3); }},
        {"get frame", [] { return mvGetCurrentFrame(movie); }},
        {"scrub", [] { return mvScrubCurrentFrame(movie, 3); }},
        {"start", [] { return mvSetStartFrame(movie, 3); }},
        {"speed", [] { return mvSetPlaySpeed(movie, 2); }},
        {"rate", [&speed] { return mvGetActualFrameRate(movie, &speed); }},
        {"every frame", [] { return mvSetPlayEveryFrame(movie, 1); }},
        {"loop", [] { return mvSetPlayLoopMode(movie, 1); }},
        {"audio", [] { return mvSetEnableAudio(movie, 0); }},
        {"primary", [] { return mvSetPrimaryAudio(movie); }},
        {"offset", [] { return mvSetViewOffset(movie, 1, 2, 1); }},
        {"view", [&a, &b] { return mvGetViewSize(movie, &a, &b); }},
        {"background", [&a, &b, &c] { return mvGetViewBackground(movie, &a, &b, &c); }},
        {"show", [] { return mvShowCurrentFrame(movie); }},
    };
    for (const Call& call : calls) {
        // Cleared before each call, so that an error number left by the previous one cannot pass
        // for this one's.
        mvErrno = 0;
        EXPECT_EQ(call.call(), -1) << call.name;
        EXPECT_EQ(mvErrno, MV_ERR_BAD_ID) << call.name;
    }
}

} // namespace
