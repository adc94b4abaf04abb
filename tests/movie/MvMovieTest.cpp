// Movies: identifiers, error texts, create, write, close and reopen.

#include "movie/mv_movie.h"

#include "support/TempDir.h"

#include "movie/mv_ownedparams.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// Builds a full default list for the format. The defaults call is expected to succeed even for a
// format that creation refuses, which CreationChecksTheMovieParameters uses with format 4.
OwnedParams movieParams(int format)
{
    DMparams* p = nullptr;
    dmParamsCreate(&p);
    EXPECT_EQ(mvSetMovieDefaults(p, format), 0);
    return OwnedParams(p);
}

// Gives -1 when the file cannot be examined, so a missing file is not mistaken for an empty one.
off_t fileSize(const std::string& path)
{
    struct stat st { };
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// All kinds of identifier draw on one counter that moves in tens, and the kind's base is added to
// it. If a is 10001, b is 10011 and the next image identifier is 10021 plus the distance between
// the two bases. Code that tells kinds apart by the last digit depends on this.
TEST(MvMovie, IdentifiersCountUpByTenAndKeepTheirBase)
{
    OwnedParams p = movieParams(MV_FORMAT_KWB3);
    char block[64];
    MVid a = 0, b = 0;
    ASSERT_EQ(mvCreateMem(block, sizeof block, p.get(), nullptr, &a), 0);
    ASSERT_EQ(mvCreateMem(block, sizeof block, p.get(), nullptr, &b), 0);
    EXPECT_EQ(a % 10, 1);
    EXPECT_EQ(b - a, 10);
    EXPECT_GE(a, 10001);
    EXPECT_EQ(__mvNewID(MV_BASE_IMAGE), b + 10 + (MV_BASE_IMAGE - MV_BASE_MOVIE));
    EXPECT_EQ(mvClose(a), 0);
    EXPECT_EQ(mvClose(b), 0);
    // A closed identifier is no longer registered, so closing it again is reported as an error and
    // does not reach a freed movie.
    EXPECT_EQ(mvClose(a), -1);
    EXPECT_EQ(mvGetErrno(), MV_ERR_BAD_ID);
}

TEST(MvMovie, ErrorTextsAreTheSystemsBelowAThousandAndEachLibraryCodesOwn)
{
    EXPECT_STREQ(mvGetErrorStr(2), strerror(2));
    EXPECT_STREQ(mvGetErrorStr(5000), "Unknown movie library error");
    const int codes[] = {MV_ERR_BAD_ID,       MV_ERR_NOT_MOVIE,   MV_ERR_NO_MEM,
                         MV_ERR_UNSUPPORTED,  MV_ERR_BAD_VALUE,   MV_ERR_NO_TRACK,
                         MV_ERR_BAD_MEDIUM,   MV_ERR_BAD_FRAME,   MV_ERR_BAD_SCHEME,
                         MV_ERR_FRAME_SIZES,  MV_ERR_NOT_EMPTY,   MV_ERR_QT_WRITE,
                         MV_ERR_QT_CODEC,     MV_ERR_AUDIO_FORMAT, MV_ERR_IMAGE_PARAM,
                         MV_ERR_MOVIE_PARAM,  MV_ERR_MEM_BOUNDS,  MV_ERR_COMPRESSION,
                         MV_ERR_NO_RGBX,      MV_ERR_USER_PARAM,  MV_ERR_PARAM_TYPE};
    // Insertion fails for a text already in the set, which catches two codes sharing a message. A
    // new library code should be added to the list above to be covered.
    std::set<std::string> texts;
    for (int code : codes) {
        std::string text = mvGetErrorStr(code);
        EXPECT_NE(text, "Unknown movie library error") << code;
        EXPECT_TRUE(texts.insert(text).second) << code << " says what another code says: " << text;
    }
}

TEST(MvMovie, AnEmptyMovieIsNeverWrittenAndDoesNotReopen)
{
    TempDir dir;
    // The file starts with contents so that the size of 0 after creation proves the truncation.
    std::string path = dir.write("empty.mv", "old contents");
    OwnedParams p = movieParams(MV_FORMAT_KWB3);
    MVid movie = 0;
    ASSERT_EQ(mvCreateFile(path.c_str(), p.get(), nullptr, &movie), 0);
    EXPECT_EQ(fileSize(path), 0); // truncated on creation
    EXPECT_EQ(mvGetFileFormat(movie), MV_FORMAT_KWB3);
    // Writing an empty movie succeeds without producing a byte, so callers cannot take a return of
    // 0 as proof that a movie file exists.
    EXPECT_EQ(mvWrite(movie), 0);
    ASSERT_EQ(mvClose(movie), 0);
    EXPECT_EQ(fileSize(path), 0);

    MVid again = 0;
    // Detection cannot read the first word: the storage layer's short read stands.
    EXPECT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &again), -1);
    EXPECT_EQ(mvErrno, EIO);
    EXPECT_EQ(mvOpenFile(dir.file("none").c_str(), O_RDONLY, &again), -1);
    EXPECT_EQ(mvErrno, ENOENT);
    char nothing[8] = {};
    // Eight zero bytes are enough for the first word to be read, so the refusal is about the
    // content, unlike the EIO of the empty file above.
    EXPECT_EQ(mvOpenMem(nothing, sizeof nothing, &again), -1);
    EXPECT_EQ(mvErrno, MV_ERR_NOT_MOVIE);
}

TEST(MvMovie, CreationOnADescriptorLeavesItOpen)
{
    TempDir dir;
    int fd = open(dir.file("fd.mv").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    OwnedParams p = movieParams(MV_FORMAT_QT);
    MVid movie = 0;
    ASSERT_EQ(mvCreateFD(fd, p.get(), nullptr, &movie), 0);
    MVmovie record = nullptr;
    // The record belongs to the movie and is looked at only before mvClose; the pointer must not
    // be used afterwards.
    ASSERT_EQ(__mvMV_Find(movie, &record), 0);
    EXPECT_TRUE(__mvMV_IsQT(record));
    EXPECT_FALSE(__mvMV_IsMPEG1(record));
    EXPECT_EQ(record->fileMgr->count, 1); // block 0, owned by dirLocation
    EXPECT_EQ(record->fileMgr->blocks[0].owner, &record->dirLocation);
    ASSERT_EQ(mvClose(movie), 0);
    // The descriptor stays the caller's: fcntl would return -1 had mvClose closed it, and the test
    // has to close it itself.
    EXPECT_NE(fcntl(fd, F_GETFD), -1);
    close(fd);
}

TEST(MvMovie, CreationChecksTheMovieParameters)
{
    char block[16];
    MVid movie = 0;
    DMparams* raw = nullptr;
    dmParamsCreate(&raw);
    OwnedParams partial(raw);
    // A list with a valid format and nothing else is refused, since creation wants the movie's
    // other parameters present too. The list made with format 4 below is the opposite case:
    // complete, but with a value that is not allowed.
    dmParamsSetEnum(raw, "FILE_FORMAT", MV_FORMAT_KWB3);
    EXPECT_EQ(mvCreateMem(block, sizeof block, raw, nullptr, &movie), -1);
    EXPECT_EQ(mvErrno, MV_ERR_MOVIE_PARAM);

    OwnedParams p = movieParams(4);
    EXPECT_EQ(mvCreateMem(block, sizeof block, p.get(), nullptr, &movie), -1);
    EXPECT_EQ(mvErrno, MV_ERR_MOVIE_PARAM);
}

TEST(MvMovie, TheCopyListGetsWhatTheMovieTook)
{
    OwnedParams p = movieParams(MV_FORMAT_KWB3);
    dmParamsSetString(p.get(), "TITLE", "Tour");
    dmParamsSetString(p.get(), "NOT_A_MOVIE_PARAM", "ignored");
    OwnedParams copy = movieParams(MV_FORMAT_QT);
    // The default list is thrown away and an empty one put in its place, so the 5 elements counted
    // below can only have come from mvCreateMem. The raw pointer c stays usable because copy now
    // owns that list.
    dmParamsDestroy(copy.release());
    DMparams* c = nullptr;
    dmParamsCreate(&c);
    copy.reset(c);
    char block[16];
    MVid movie = 0;
    ASSERT_EQ(mvCreateMem(block, sizeof block, p.get(), c, &movie), 0);
    EXPECT_EQ(dmParamsGetNumElems(c), 5);
    EXPECT_STREQ(dmParamsGetString(c, "TITLE"), "Tour");
    EXPECT_FALSE(dmParamsIsPresent(c, "NOT_A_MOVIE_PARAM"));
    // A name the movie does not know is dropped without an error, from the movie's own list as
    // well as from the copy.
    EXPECT_FALSE(dmParamsIsPresent(mvGetParams(movie), "NOT_A_MOVIE_PARAM"));
    EXPECT_STREQ(mvGetTitle(movie), "Tour");
    EXPECT_EQ(mvClose(movie), 0);
}

TEST(MvMovie, AChangedMovieIsWrittenBeforeItCloses)
{
    char block[16];
    MVid movie = 0;
    // Nothing is written for an MPEG-1 movie: its change closes cleanly.
    OwnedParams mpeg = movieParams(MV_FORMAT_MPEG1);
    ASSERT_EQ(mvCreateMem(block, sizeof block, mpeg.get(), nullptr, &movie), 0);
    ASSERT_EQ(mvSetTitle(movie, "t"), 0);
    EXPECT_EQ(mvClose(movie), 0);

    // A movie whose write fails stays open and registered, its change kept.
    OwnedParams qt = movieParams(MV_FORMAT_QT);
    ASSERT_EQ(mvCreateMem(block, sizeof block, qt.get(), nullptr, &movie), 0);
    ASSERT_EQ(mvSetTitle(movie, "kept"), 0);
    // A failed close leaves the identifier valid, so the caller can still read the title and must
    // not treat the movie as gone.
    EXPECT_EQ(mvClose(movie), -1);
    EXPECT_STREQ(mvGetTitle(movie), "kept");
}

} // namespace
