// The player's selections: PRIMARY after a region drag, CLIPBOARD after Ctrl-c. Requests for
// the three file-name targets are answered with the name of a file written for them; every
// other target gets the standard conversion.

#include "movie/player/MovieController.h"

#include "movie/player/MovieExport.h"
#include "movie/playback/mvplay.h"

#include <X11/Xatom.h>
#include <X11/Xmu/StdSel.h>
#include <Xm/Xm.h>

#include <cstring>

namespace {

// The second index of exportNames_, whose size of 3 must grow with this list. The first index is 0
// for PRIMARY and 1 for CLIPBOARD.
enum { IMAGE_TARGET, AUDIO_TARGET, MOVIE_TARGET };

// Shared by all players and set by initSelections; nothing here may compare or claim a selection
// before that has run.
Atom xa_KWB_RGB_IMAGE_FILENAME, xa_KWB_AUDIO_FILENAME, xa_KWB_MOVIE_FILENAME, xa_PRIMARY,
    xa_CLIPBOARD, xa_TARGETS, xa_ATOM;
// The toolkit hands its selection procedures a widget and an atom but no player, so the owner is
// looked up here. Each selection has at most one owning player in the process.
MovieController* primarySelectionOwner = nullptr;
MovieController* clipboardSelectionOwner = nullptr;

// Returns a reference so that callers can also set or clear the owner. Every atom other than
// PRIMARY counts as CLIPBOARD, so unknown atoms must be ruled out beforehand.
MovieController*& ownerOf(Atom selection)
{
    return selection == xa_PRIMARY ? primarySelectionOwner : clipboardSelectionOwner;
}

// The name, with its terminating zero, as the reply's value (the toolkit frees it).
Boolean replyName(char* name, Atom* target, Atom* type, XtPointer* value, unsigned long* length,
                  int* format)
{
    // A null name means that the export failed; False makes the toolkit refuse the request.
    if (!name)
        return False;
    size_t n = strlen(name) + 1;
    char* copy = XtMalloc(static_cast<Cardinal>(n));
    memcpy(copy, name, n);
    // Takes over the caller's string, which must therefore come from the Xt allocator, as
    // nameCopy's does.
    XtFree(name);
    *value = copy;
    *length = n;
    *type = *target;
    *format = 8;
    return True;
}

// Answers TARGETS with the three file-name targets followed by those Xmu converts itself. If Xmu
// lists 10, the reply holds 13 atoms.
Boolean replyTargets(Widget w, Atom* selection, Atom* type, XtPointer* value, unsigned long* length,
                     int* format, Time time)
{
    Atom* standard = nullptr;
    unsigned long count = 0;
    Atom standardType;
    int standardFormat;
    Atom targets = xa_TARGETS;
    XmuConvertStandardSelection(w, time, selection, &targets, &standardType,
                                reinterpret_cast<XPointer*>(&standard), &count, &standardFormat);
    // Format 32 data is passed to Xlib as an array of longs, even where a long has 64 bits. Atom
    // has that size, so the list is sized by sizeof(Atom) and its length counts atoms, not bytes.
    Atom* list =
        reinterpret_cast<Atom*>(XtMalloc(static_cast<Cardinal>((3 + count) * sizeof(Atom))));
    list[0] = xa_KWB_RGB_IMAGE_FILENAME;
    list[1] = xa_KWB_AUDIO_FILENAME;
    list[2] = xa_KWB_MOVIE_FILENAME;
    for (unsigned long i = 0; i < count; i++)
        list[3 + i] = standard[i];
    // Xmu's list has been copied and is released here; the combined list goes to the toolkit,
    // which frees it after the transfer.
    XtFree(reinterpret_cast<char*>(standard));
    *value = list;
    *length = 3 + count;
    *type = xa_ATOM;
    *format = 32;
    return True;
}

char* nameCopy(const std::string& name)
{
    return XtNewString(name.c_str());
}

} // namespace

// Needs _baseWidget, whose display supplies the atoms. Passing False creates any atom the server
// lacks. The callbacks for gaining and losing PRIMARY are cleared too, so a host must set them
// after this call.
void MovieController::initSelections()
{
    Display* d = XtDisplay(_baseWidget);
    xa_KWB_RGB_IMAGE_FILENAME = XInternAtom(d, "_KWB_RGB_IMAGE_FILENAME", False);
    xa_KWB_AUDIO_FILENAME = XInternAtom(d, "_KWB_AUDIO_FILENAME", False);
    xa_KWB_MOVIE_FILENAME = XInternAtom(d, "_KWB_MOVIE_FILENAME", False);
    xa_PRIMARY = XA_PRIMARY;
    xa_CLIPBOARD = XInternAtom(d, "CLIPBOARD", False);
    xa_TARGETS = XInternAtom(d, "TARGETS", False);
    xa_ATOM = XA_ATOM;
    primarySelectionOwner = clipboardSelectionOwner = nullptr;
    primarySelectionFrame = clipboardSelectionFrame = 0;
    regionStart = regionLength = 0;
    showSelection = 0;
    primaryGainedCBFunc = primaryLostCBFunc = nullptr;
}

// Marks and draws a region without claiming PRIMARY. The values are stored unchecked; a length of
// 0 makes the sound and movie exports cover the whole movie.
void MovieController::setSelectedRegion(long start, long length)
{
    regionStart = start;
    regionLength = length;
    showSelection = 1;
    drawCurrentImage();
}

void MovieController::getSelectedRegion(long& start, long& length)
{
    start = regionStart;
    length = regionLength;
}

// Claims a selection and notes the frame on show, so that a later image request gets that frame
// even if playback has moved on. A refused claim leaves the frame at 0.
bool MovieController::own(Atom selection, unsigned long time, long& frame)
{
    frame = 0;
    if (!XtOwnSelection(_baseWidget, selection, time, SelectionRequestCB, LostOwnershipCB, nullptr))
        return false;
    // Set only once the claim is granted, so a loss procedure run during the call still finds the
    // previous owner.
    ownerOf(selection) = this;
    frame = currentFrame();
    return true;
}

void MovieController::disown(Atom selection, unsigned long time, long& frame)
{
    // A player that is not the owner must not take the selection from the one that is; it only
    // resets its own frame. The two steps after XtDisownSelection do no harm if LostOwnershipCB
    // has already done them.
    if (ownerOf(selection) == this) {
        XtDisownSelection(_baseWidget, selection, time);
        ownerOf(selection) = nullptr;
        removeExports(selection);
    }
    frame = 0;
}

void MovieController::copyPrimary(unsigned long time)
{
    if (own(xa_PRIMARY, time, primarySelectionFrame) && primaryGainedCBFunc)
        primaryGainedCBFunc();
}

void MovieController::copyClipboard(unsigned long time)
{
    own(xa_CLIPBOARD, time, clipboardSelectionFrame);
}

void MovieController::giveUpPrimary(unsigned long time)
{
    disown(xa_PRIMARY, time, primarySelectionFrame);
}

void MovieController::giveUpClipboard(unsigned long time)
{
    disown(xa_CLIPBOARD, time, clipboardSelectionFrame);
}

Boolean MovieController::SelectionRequestCB(Widget w, Atom* selection, Atom* target, Atom* type,
                                            XtPointer* value, unsigned long* length, int* format)
{
    // Both atoms are tested here instead of using ownerOf, which would take an unknown selection
    // for CLIPBOARD.
    MovieController* p = *selection == xa_PRIMARY     ? primarySelectionOwner
                         : *selection == xa_CLIPBOARD ? clipboardSelectionOwner
                                                      : nullptr;
    // Refuses a request that reaches the form of a player other than the recorded owner.
    if (!p || p->_baseWidget != w)
        return False;
    XSelectionRequestEvent* request = XtGetSelectionRequest(w, *selection, nullptr);
    Time time = request ? request->time : CurrentTime;
    if (*target == xa_TARGETS)
        return replyTargets(w, selection, type, value, length, format, time);
    // The files are written on request and not when the selection is claimed, so a claim costs no
    // disk work. The sound and movie exports use the region as it stands at the time of the
    // request.
    if (*target == xa_KWB_RGB_IMAGE_FILENAME)
        return replyName(p->extractImageFile(*selection), target, type, value, length, format);
    if (*target == xa_KWB_AUDIO_FILENAME)
        return replyName(p->extractAudioFile(*selection), target, type, value, length, format);
    if (*target == xa_KWB_MOVIE_FILENAME)
        return replyName(p->extractMovieFile(*selection), target, type, value, length, format);
    return XmuConvertStandardSelection(w, time, selection, target, type,
                                       reinterpret_cast<XPointer*>(value), length, format);
}

void MovieController::LostOwnershipCB(Widget, Atom* selection)
{
    // A reference to the shared owner slot, so the assignment at the end clears it for all
    // players. It has to come last, because the steps before it reach the player through the slot.
    MovieController*& owner = ownerOf(*selection);
    if (!owner)
        return;
    if (*selection == xa_PRIMARY) {
        owner->primarySelectionFrame = 0;
        if (owner->primaryLostCBFunc)
            owner->primaryLostCBFunc();
    } else {
        owner->clipboardSelectionFrame = 0;
    }
    owner->removeExports(*selection);
    owner = nullptr;
}

// Returned by reference because movieExportOpen stores the name it creates in it; later requests
// then reuse that file.
std::string& MovieController::exportName(Atom selection, int target)
{
    return exportNames_[selection == xa_PRIMARY ? 0 : 1][target];
}

void MovieController::removeExports(Atom selection)
{
    for (int target : {IMAGE_TARGET, AUDIO_TARGET, MOVIE_TARGET})
        movieExportRemove(exportName(selection, target));
}

void MovieController::removeAllExports()
{
    for (auto& names : exportNames_)
        for (std::string& name : names)
            movieExportRemove(name);
}

char* MovieController::extractImageFile(Atom selection)
{
    // The frame noted by own(), not the one showing now.
    long frame = selection == xa_PRIMARY ? primarySelectionFrame : clipboardSelectionFrame;
    std::string& name = exportName(selection, IMAGE_TARGET);
    return extractSingleImageFile(mvid, frame, name) == 0 ? nameCopy(name) : nullptr;
}

char* MovieController::extractAudioFile(Atom selection)
{
    if (!audioPresent)
        return nullptr;
    // The bounds are picture frames, the end exclusive; a length of 0 selects the whole movie.
    long start = regionLength ? regionStart : 0;
    long end = regionLength ? regionStart + regionLength : totalFrames;
    int first = 0, last = 0;
    // Both ends are mapped because the tracks count frames at different rates. At 30 pictures and
    // 44100 samples a second, with both tracks starting together, region 30 to 90 maps to 44100
    // and 132300, giving 88200 sample frames.
    mvMapBetweenTracks(imageTrack, audioTrack, static_cast<int>(start), &first);
    mvMapBetweenTracks(imageTrack, audioTrack, static_cast<int>(end), &last);
    std::string& name = exportName(selection, AUDIO_TARGET);
    return extractSoundFile(mvid, first, last - first, name) == 0 ? nameCopy(name) : nullptr;
}

char* MovieController::extractMovieFile(Atom selection)
{
    // Stays in picture frames; extractMovieRegion maps the sound range itself.
    long start = regionLength ? regionStart : 0;
    long length = regionLength ? regionLength : totalFrames;
    std::string& name = exportName(selection, MOVIE_TARGET);
    return extractMovieRegion(mvid, start, length, name) == 0 ? nameCopy(name) : nullptr;
}

void MovieController::handleSelectionDown(XEvent* event)
{
    // Each press starts an empty region at the pressed frame, so a plain click also drops the
    // earlier one.
    regionStart = pixelToFrame(event->xbutton.x);
    regionLength = 0;
    drawCurrentImage();
    const unsigned modifiers = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask |
                               Mod4Mask | Mod5Mask | Button1Mask | Button2Mask | Button3Mask |
                               Button4Mask | Button5Mask;
    // X reports the state from just before the press, so button 1 itself is not in it.
    if (event->xbutton.state & modifiers) {
        showSelection = 1;
        moveToMouse(event->xbutton.x);
        // Forces the next motion to count as a drag even when the press was away from the thumb.
        isLocated = 1;
    } else {
        showSelection = 0;
    }
}

void MovieController::handleSelectionDrag(int x, int startX)
{
    long a = pixelToFrame(x), b = pixelToFrame(startX);
    // The drag may run either way: from frame 40 back to frame 25 gives start 25 and length 15.
    regionStart = std::min(a, b);
    regionLength = std::abs(a - b);
}

void MovieController::handleSelectionUp(XEvent* event)
{
    copyPrimary(event->xbutton.time);
}
