// Movie and image parameter checks, typed copies and user parameters.

#include "movie/mv_params.h"

#include "movie/mv_core.h"
#include "movie/mv.h"

#include "movie/mv_ownedparams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The sizes go into the list unchecked, so that impossible ones such as width 0 reach the check
// under test.
OwnedParams image(int w, int h, const char* scheme)
{
    OwnedParams p = NewOwnedParams();
    dmSetImageDefaults(p.get(), w, h, DM_PACKING_RGBX);
    dmParamsSetString(p.get(), "DM_IMAGE_COMPRESSION", scheme);
    return p;
}

TEST(MvParams, ImageCheckTable)
{
    using Edit = std::function<void(DMparams*)>;
    // A case without an edit tests the defaults with its size and scheme. The limits are
    // inclusive: rates 0.25 and 100 pass while 0.24 and 100.5 fail, and DM_IMAGE_MAX_SIDE passes
    // while one more fails. A scheme can also depend on the file kind: MVC1 passes with qt 0 and
    // fails with qt 1. A height of 1 << 30 at width 8 would need 2^35 bytes at 4 bytes a pixel,
    // more than an int holds.
    struct Case {
        const char* what;
        int w, h;
        const char* scheme;
        int qt;
        Edit edit;
        bool ok;
    } cases[] = {
        {"rate 0.25", 8, 8, "JPEG", 0,
         [](DMparams* p) { dmParamsSetFloat(p, "DM_IMAGE_RATE", 0.25); }, true},
        {"rate 100", 8, 8, "JPEG", 0,
         [](DMparams* p) { dmParamsSetFloat(p, "DM_IMAGE_RATE", 100.0); }, true},
        {"rate 0.24", 8, 8, "JPEG", 0,
         [](DMparams* p) { dmParamsSetFloat(p, "DM_IMAGE_RATE", 0.24); }, false},
        {"rate 100.5", 8, 8, "JPEG", 0,
         [](DMparams* p) { dmParamsSetFloat(p, "DM_IMAGE_RATE", 100.5); }, false},
        {"Apple Video 320x240", 320, 240, "Apple Video", 1, nullptr, true},
        {"Apple Video 320x242", 320, 242, "Apple Video", 0, nullptr, false},
        {"MVC2 3x100", 3, 100, "MVC2", 0, nullptr, false},
        {"MVC2 4x4", 4, 4, "MVC2", 0, nullptr, true},
        {"MVC1 in QuickTime", 8, 8, "MVC1", 1, nullptr, false},
        {"MVC1 in format 3", 8, 8, "MVC1", 0, nullptr, true},
        {"RTR", 8, 8, "RTR", 0, nullptr, false},
        {"HDCC", 8, 8, "HDCC", 0, nullptr, false},
        {"width 0", 0, 8, "JPEG", 0, nullptr, false},
        {"widest", DM_IMAGE_MAX_SIDE, 8, "JPEG", 0, nullptr, true},
        {"too wide for a frame size", DM_IMAGE_MAX_SIDE + 1, 8, "JPEG", 0, nullptr, false},
        {"too high", 8, 1 << 30, "JPEG", 0, nullptr, false},
        {"interlacing 3", 8, 8, "JPEG", 0,
         [](DMparams* p) { dmParamsSetEnum(p, "DM_IMAGE_INTERLACING", 3); }, false},
        {"packing 1002", 8, 8, "JPEG", 0,
         [](DMparams* p) { dmParamsSetEnum(p, "DM_IMAGE_PACKING", 1002); }, false},
        {"packing 1091", 8, 8, "JPEG", 0,
         [](DMparams* p) { dmParamsSetEnum(p, "DM_IMAGE_PACKING", 1091); }, true},
        {"orientation 1102", 8, 8, "JPEG", 0,
         [](DMparams* p) { dmParamsSetEnum(p, "DM_IMAGE_ORIENTATION", 1102); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedParams p = image(c.w, c.h, c.scheme);
        if (c.edit)
            c.edit(p.get());
        // Cleared for each case, because a code left by the previous refusal would otherwise fail
        // the next valid case or hide that a refusal set none.
        mvErrno = 0;
        EXPECT_EQ(CheckImageTrackParams(p.get(), c.qt), c.ok ? 0 : -1);
        EXPECT_EQ(mvErrno, c.ok ? 0 : MV_ERR_IMAGE_PARAM);
    }
    OwnedParams p = image(8, 8, "JPEG");
    EXPECT_EQ(CheckMissingImageTrackParams(p.get()), 0);
    // The two checks divide the work: one judges the values that are present, the other whether
    // all the needed ones are there. A list with only a width passes the first and fails the
    // second, so a caller that needs a complete list has to run both.
    OwnedParams partial = NewOwnedParams();
    dmParamsSetInt(partial.get(), "DM_IMAGE_WIDTH", 8);
    EXPECT_EQ(CheckImageTrackParams(partial.get(), 1), 0); // only what is present is checked
    EXPECT_EQ(CheckMissingImageTrackParams(partial.get()), -1);
}

// Each case starts from valid defaults and replaces one parameter, so a refusal can only come from
// that value. The type selects the setter, which keeps a wrong type from being the reason.
TEST(MvParams, MovieCheckTable)
{
    struct Case {
        const char* name;
        int type, value;
        bool ok;
    } cases[] = {{"LOOP_LIMIT", DM_TYPE_INT, -1, false},  {"LOOP_LIMIT", DM_TYPE_INT, 0, true},
                 {"FILE_FORMAT", DM_TYPE_ENUM, 4, false}, {"FILE_FORMAT", DM_TYPE_ENUM, 5, false},
                 {"FILE_FORMAT", DM_TYPE_ENUM, 6, true},  {"LOOP_MODE", DM_TYPE_ENUM, 2, true},
                 {"LOOP_MODE", DM_TYPE_ENUM, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        OwnedParams p = NewOwnedParams();
        mvSetMovieDefaults(p.get(), MV_FORMAT_KWB3);
        if (c.type == DM_TYPE_INT)
            dmParamsSetInt(p.get(), c.name, c.value);
        else
            dmParamsSetEnum(p.get(), c.name, c.value);
        EXPECT_EQ(CheckMovieParams(p.get()), c.ok ? 0 : -1);
        char block[8];
        MVid movie = 0;
        // Cleared after the direct check, so the code compared below was set by mvCreateMem.
        // Creation has to reach the same verdict as CheckMovieParams for every case.
        mvErrno = 0;
        int rc = mvCreateMem(block, sizeof block, p.get(), nullptr, &movie);
        EXPECT_EQ(rc, c.ok ? 0 : -1);
        EXPECT_EQ(mvErrno, c.ok ? 0 : MV_ERR_MOVIE_PARAM);
        if (rc == 0) {
            EXPECT_EQ(mvClose(movie), 0);
        }
    }
}

// Gives each test an open movie without tracks. The block is a member, so it lives as long as the
// movie does. TearDown expects the close to succeed, so a test must neither close the movie itself
// nor leave it in a state that cannot be closed.
struct MovieFixture : ::testing::Test {
    char block[16];
    MVid movie = 0;
    void SetUp() override
    {
        OwnedParams p = NewOwnedParams();
        mvSetMovieDefaults(p.get(), MV_FORMAT_MPEG1); // nothing written on close
        ASSERT_EQ(mvCreateMem(block, sizeof block, p.get(), nullptr, &movie), 0);
    }
    void TearDown() override { EXPECT_EQ(mvClose(movie), 0); }
};

TEST_F(MovieFixture, AWronglyTypedParameterIsNamed)
{
    // TITLE is put into the list first, yet LOOP_MODE is the one that stops the call: parameters
    // are taken in the library's order and not in the list's. LOOP_MODE is an enum, and giving it
    // as an int is what makes it wrongly typed.
    OwnedParams p = NewOwnedParams();
    dmParamsSetString(p.get(), "TITLE", "applied first");
    dmParamsSetInt(p.get(), "LOOP_MODE", 1);
    OwnedParams copy = NewOwnedParams();
    EXPECT_EQ(mvSetParams(movie, p.get(), copy.get()), -1);
    EXPECT_EQ(mvErrno, MV_ERR_PARAM_TYPE);
    EXPECT_STREQ(__mvErrorDetail, "LOOP_MODE");
    // Changes are not undone; FILE_FORMAT (first in order) was absent, so nothing was copied
    // before the failure, and TITLE comes after LOOP_MODE.
    EXPECT_EQ(mvGetLoopMode(movie), 0);
    // A title that was not set reads as a null pointer and not as an empty string, so callers must
    // test for it.
    EXPECT_EQ(mvGetTitle(movie), nullptr);
    EXPECT_EQ(dmParamsGetNumElems(copy.get()), 0);
}

TEST_F(MovieFixture, UserParametersMustBeRegisteredStrings)
{
    // Registration names no movie, so it holds for movies in general; the parameter itself is
    // still set on each movie's list.
    ASSERT_EQ(mvAddUserParam("MV_TEST_NOTE"), 0);
    ASSERT_EQ(mvAddUserParam("MV_TEST_NOTE"), 0); // twice is harmless
    OwnedParams p = NewOwnedParams();
    dmParamsSetString(p.get(), "MV_TEST_NOTE", "first cut");
    // An unregistered name is skipped while the call succeeds and the registered one beside it is
    // applied. A caller learns that it was left out only by looking in the movie's list.
    dmParamsSetString(p.get(), "MV_TEST_UNREGISTERED", "x");
    ASSERT_EQ(mvSetParams(movie, p.get(), nullptr), 0);
    EXPECT_STREQ(dmParamsGetString(mvGetParams(movie), "MV_TEST_NOTE"), "first cut");
    EXPECT_FALSE(dmParamsIsPresent(mvGetParams(movie), "MV_TEST_UNREGISTERED"));

    OwnedParams wrong = NewOwnedParams();
    // Under a registered name a value that is not a string is an error, unlike an unknown name,
    // and the detail says which parameter was at fault.
    dmParamsSetInt(wrong.get(), "MV_TEST_NOTE", 3);
    EXPECT_EQ(mvSetParams(movie, wrong.get(), nullptr), -1);
    EXPECT_EQ(mvErrno, MV_ERR_USER_PARAM);
    EXPECT_STREQ(__mvErrorDetail, "MV_TEST_NOTE");
}

TEST_F(MovieFixture, SettersAndGettersMeetInTheMovieList)
{
    ASSERT_EQ(mvSetLoopMode(movie, 2), 0);
    ASSERT_EQ(mvSetLoopLimit(movie, 5), 0);
    ASSERT_EQ(mvSetTitle(movie, "Title"), 0);
    ASSERT_EQ(mvSetComment(movie, "Comment"), 0);
    EXPECT_EQ(mvGetLoopMode(movie), 2);
    EXPECT_EQ(mvGetLoopLimit(movie), 5);
    EXPECT_STREQ(mvGetTitle(movie), "Title");
    EXPECT_STREQ(mvGetComment(movie), "Comment");
    // A refused value leaves the earlier one in place, so the limit is still 5 afterwards.
    EXPECT_EQ(mvSetLoopLimit(movie, -2), -1);
    EXPECT_EQ(mvErrno, MV_ERR_MOVIE_PARAM);
    EXPECT_EQ(mvGetLoopLimit(movie), 5);
    // A parameter the movie does not take is ignored.
    EXPECT_EQ(mvSetImageRate(movie, 12.0), 0);
    EXPECT_FALSE(dmParamsIsPresent(mvGetParams(movie), "DM_IMAGE_RATE"));
    EXPECT_EQ(mvGetTrackTotalLength(movie), 0);
    // Identifiers advance by ten, so the number after a movie's own belongs to nothing. A setter
    // reports that through its return value and error code, while mvGetParams answers with a null
    // pointer.
    EXPECT_EQ(mvSetTitle(movie + 1, "no such"), -1);
    EXPECT_EQ(mvErrno, MV_ERR_BAD_ID);
    EXPECT_EQ(mvGetParams(movie + 1), nullptr);
}

} // namespace
