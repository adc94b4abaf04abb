// Writers of the files a movie player exports. Any X client can ask for them, so they are made
// only in the user's own folder, never under a guessed or caller-chosen name.

#include "movie/player/MovieExport.h"

#include "image/vsk.h"
#include "movie/mv_dispatch.h"

#include <audiofile.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// $TMPDIR/vordix-movie-<uid>, mode 0700, ours and no symbolic link; empty when it cannot be.
std::string exportFolder()
{
    // An empty TMPDIR counts as unset. User 1000 then gets /tmp/vordix-movie-1000.
    const char* base = getenv("TMPDIR");
    std::string dir =
        std::string(base && *base ? base : "/tmp") + "/vordix-movie-" + std::to_string(getuid());
    // An existing folder is the normal case after the first export, and mkdir leaves it as it was;
    // hence the checks that follow.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    struct stat st;
    // lstat does not follow a symbolic link, so a link fails the directory test. The mask refuses
    // any right for group or others: 0700 passes, while 0755 leaves 055 and is rejected.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0)
        return std::string();
    return dir;
}

} // namespace

// The caller owns the returned descriptor. An empty name gets a new file; a set name reopens that
// file and empties it. There is no O_CREAT, so if the file has gone the call fails and the name
// stays set.
int movieExportOpen(std::string& name)
{
    if (!name.empty())
        return open(name.c_str(), O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    std::string dir = exportFolder();
    if (dir.empty())
        return -1;
    std::string pattern = dir + "/movieXXXXXX";
    // mkstemp writes the chosen name over the six X characters, so the name is stored only after
    // it succeeds.
    int fd = mkstemp(&pattern[0]);
    if (fd >= 0)
        name = pattern;
    return fd;
}

void movieExportRemove(std::string& name)
{
    if (!name.empty())
        unlink(name.c_str());
    // Cleared even if unlink fails, so the next export starts a new file and a second removal does
    // nothing.
    name.clear();
}

// Splits packed pixels into three planes, red in the lowest byte: 0x00332211 gives red 0x11, green
// 0x22 and blue 0x33. The top byte is dropped.
void swizzle(const uint32_t* pixels, unsigned char* red, unsigned char* green, unsigned char* blue,
             int count)
{
    for (int i = 0; i < count; i++) {
        red[i] = static_cast<unsigned char>(pixels[i] & 255);
        green[i] = static_cast<unsigned char>(pixels[i] >> 8 & 255);
        blue[i] = static_cast<unsigned char>(pixels[i] >> 16 & 255);
    }
}

int extractSingleImageFile(MVid movie, long frame, std::string& name)
{
    MVid track;
    if (mvFindTrackByMedium(movie, DM_IMAGE, &track) != 0)
        return -1;
    int width = mvGetImageWidth(track), height = mvGetImageHeight(track);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // Read before the file is opened, so a failed read leaves an earlier export as it was. The
    // size is in bytes: 320 by 240 pixels need 307200.
    if (__mvT_ReadRGBXImage(track, static_cast<int>(frame), static_cast<int>(pixels.size() * 4),
                            pixels.data()) != 0)
        return -1;
    int fd = movieExportOpen(name);
    if (fd < 0)
        return -1;
    _vskImage* image = vskOpenFd(fd, "w", 1u, 3u, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 3u, 0, "movie");
    if (!image) {
        // Without an image the descriptor is still ours to close; once there is one, vskClose ends
        // the work.
        close(fd);
        return -1;
    }
    // One buffer holds the three planes of a row: at width 320, red starts at 0, green at 320 and
    // blue at 640.
    std::vector<unsigned char> rows(static_cast<size_t>(width) * 3);
    unsigned char* red = rows.data();
    unsigned char* green = red + width;
    unsigned char* blue = green + width;
    int result = 0;
    for (int i = 0; i < height && result == 0; i++) {
        swizzle(&pixels[static_cast<size_t>(i) * width], red, green, blue, width);
        const unsigned char* channels[] = {red, green, blue};
        for (unsigned c = 0; c < 3 && result == 0; c++)
            if (vskWriteRowB(image, channels[c], static_cast<unsigned>(i), c) < 0) {
                fputs(c == 0   ? "problem red\n"
                      : c == 1 ? "problem green\n"
                               : "problem blue\n",
                      stdout);
                result = -1;
            }
    }
    // Runs after a failed row too, and a failed close fails the export even if every row was
    // written.
    if (vskClose(image) != 0)
        result = -1;
    return result;
}

// Samples are two's complement in the machine's order, as the movie library hands them out.
int extractSoundFile(MVid movie, long first, long count, std::string& name)
{
    MVid track;
    if (mvFindTrackByMedium(movie, DM_AUDIO, &track) != 0 || count <= 0)
        return -1;
    int width = mvGetAudioWidth(track), channels = mvGetAudioChannels(track);
    // Sample widths are rounded up to whole bytes: 12 bits take 2, so a stereo frame takes 4.
    size_t frameBytes = static_cast<size_t>(channels) * ((width + 7) / 8);
    std::vector<unsigned char> samples(frameBytes * static_cast<size_t>(count));
    if (samples.empty() || mvReadFrames(track, static_cast<int>(first), static_cast<int>(count),
                                        static_cast<int>(samples.size()), samples.data()) != 0)
        return -1;
    int fd = movieExportOpen(name);
    if (fd < 0)
        return -1;
    AFfilesetup setup = afNewFileSetup();
    afInitSampleFormat(setup, AF_DEFAULT_TRACK, AF_SAMPFMT_TWOSCOMP, width);
    afInitRate(setup, AF_DEFAULT_TRACK, mvGetAudioRate(track));
    afInitChannels(setup, AF_DEFAULT_TRACK, channels);
    AFfilehandle file = afOpenFD(fd, "w", setup);
    afFreeFileSetup(setup);
    if (file == AF_NULL_FILEHANDLE) {
        close(fd);
        return -1;
    }
    // Describes the buffer, not the file: the audio library converts if the file format uses the
    // other order.
    afSetVirtualByteOrder(file, AF_DEFAULT_TRACK,
                          __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? AF_BYTEORDER_BIGENDIAN
                                                                 : AF_BYTEORDER_LITTLEENDIAN);
    int written = afWriteFrames(file, AF_DEFAULT_TRACK, samples.data(), static_cast<int>(count));
    // Closed even after a short write; both results must be good for the export to count.
    int closed = afCloseFile(file);
    return written == count && closed == 0 ? 0 : -1;
}

namespace {

// Adds a track with the source's parameters and pastes the range at its start. A count of 0 or
// less leaves the new track empty and still succeeds.
int copyTrack(MVid source, MVid target, int medium, long start, long count)
{
    MVid from, to;
    if (mvFindTrackByMedium(source, medium, &from) != 0 ||
        mvAddTrack(target, medium, mvGetParams(from), nullptr, &to) != 0)
        return -1;
    return count > 0 ? mvPasteFrames(from, static_cast<int>(start), static_cast<int>(count), to, 0)
                     : 0;
}

} // namespace

int extractMovieRegion(MVid movie, long start, long length, std::string& name)
{
    int fd = movieExportOpen(name);
    if (fd < 0)
        return -1;
    DMparams* params = nullptr;
    MVid copy = 0;
    // The steps stop at the first failure, so the parameters may or may not exist when the cleanup
    // runs.
    if (dmParamsCreate(&params) != 0 || mvSetMovieDefaults(params, mvGetFileFormat(movie)) != 0 ||
        mvCreateFD(fd, params, nullptr, &copy) != 0) {
        if (params)
            dmParamsDestroy(params);
        close(fd);
        return -1;
    }
    dmParamsDestroy(params);
    MVid image = 0, audio = 0;
    mvFindTrackByMedium(movie, DM_IMAGE, &image);
    int result = 0;
    // A movie without sound is no error: the result stays 0 and just the pictures are copied.
    if (mvFindTrackByMedium(movie, DM_AUDIO, &audio) == 0) {
        int first = 0, end = 0;
        mvMapBetweenTracks(image, audio, static_cast<int>(start), &first);
        mvMapBetweenTracks(image, audio, static_cast<int>(start + length), &end);
        // The mapped end can lie past the end of the sound. With first 44100, end 132300 and a
        // track of 100000, 55900 frames are copied instead of 88200.
        long count = std::min<long>(end - first, mvGetTrackLength(audio) - first);
        result = copyTrack(movie, copy, DM_AUDIO, first, count);
    }
    if (result == 0)
        result = copyTrack(movie, copy, DM_IMAGE, start, length);
    // The movie is closed before its descriptor, which it may still need for writing.
    if (mvClose(copy) != 0)
        result = -1;
    close(fd);
    return result;
}
