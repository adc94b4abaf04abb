// Parameter lists: typed elements, the index walk, copies, defaults and frame sizes.

#include "platform/dmedia/dmedia.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Tests dmedia parameter lists through their C interface: typed elements are set by name, then
// read back by name or by index. Each test builds its own lists with newList, whose owning pointer
// destroys them when the scope ends, so no state passes from one test to the next. The later tests
// fill lists with the image and audio defaults and check the frame sizes worked out from them,
// with -1 as the answer when no size can be given.
struct ListDeleter {
    void operator()(DMparams* p) const { dmParamsDestroy(p); }
};
using List = std::unique_ptr<DMparams, ListDeleter>;

List newList()
{
    // Starts null because unique_ptr skips its deleter for a null pointer, so a list that was
    // never made is not destroyed.
    DMparams* p = nullptr;
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning List cannot do.
    EXPECT_EQ(dmParamsCreate(&p), DM_SUCCESS);
    return List(p);
}

TEST(DmParams, EachTypeReadsBackOnlyThroughItsOwnGetter)
{
    List p = newList();
    ASSERT_EQ(dmParamsSetEnum(p.get(), "E", 1101), DM_SUCCESS);
    ASSERT_EQ(dmParamsSetInt(p.get(), "I", -7), DM_SUCCESS);
    ASSERT_EQ(dmParamsSetString(p.get(), "S", "Apple Video"), DM_SUCCESS);
    ASSERT_EQ(dmParamsSetFloat(p.get(), "F", 0.25), DM_SUCCESS);

    // Listed in the order the elements were set above, since the loop uses the same i as the
    // element's index.
    struct Case {
        const char* name;
        int type;
    } cases[] = {
        {"E", DM_TYPE_ENUM}, {"I", DM_TYPE_INT}, {"S", DM_TYPE_STRING}, {"F", DM_TYPE_FLOAT}};
    ASSERT_EQ(dmParamsGetNumElems(p.get()), 4);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(dmParamsGetElem(p.get(), i), cases[i].name);
        EXPECT_EQ(dmParamsGetElemType(p.get(), i), cases[i].type);
        EXPECT_TRUE(dmParamsIsPresent(p.get(), cases[i].name));
    }
    EXPECT_EQ(dmParamsGetEnum(p.get(), "E"), 1101);
    EXPECT_EQ(dmParamsGetInt(p.get(), "E"), 0); // an enumeration is no integer
    EXPECT_EQ(dmParamsGetInt(p.get(), "I"), -7);
    EXPECT_STREQ(dmParamsGetString(p.get(), "S"), "Apple Video");
    // A string asked of an element of another type gives null, where the integer getter above
    // gives 0.
    EXPECT_EQ(dmParamsGetString(p.get(), "I"), nullptr);
    EXPECT_DOUBLE_EQ(dmParamsGetFloat(p.get(), "F"), 0.25);
    EXPECT_FALSE(dmParamsIsPresent(p.get(), "absent"));
    // Four elements take indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(dmParamsGetElem(p.get(), 4), nullptr);
    EXPECT_EQ(dmParamsGetElemType(p.get(), -1), -1);
}

TEST(DmParams, SettingAgainReplacesValueAndTypeInPlace)
{
    List p = newList();
    dmParamsSetInt(p.get(), "A", 1);
    dmParamsSetInt(p.get(), "B", 2);
    ASSERT_EQ(dmParamsSetString(p.get(), "A", "now text"), DM_SUCCESS);
    EXPECT_EQ(dmParamsGetNumElems(p.get()), 2);
    EXPECT_STREQ(dmParamsGetElem(p.get(), 0), "A");
    EXPECT_EQ(dmParamsGetElemType(p.get(), 0), DM_TYPE_STRING);
    EXPECT_STREQ(dmParamsGetString(p.get(), "A"), "now text");
    // A string set from its own element survives the replacement.
    ASSERT_EQ(dmParamsSetString(p.get(), "A", dmParamsGetString(p.get(), "A")), DM_SUCCESS);
    EXPECT_STREQ(dmParamsGetString(p.get(), "A"), "now text");
}

TEST(DmParams, CopiesCarryTypeAndLeaveTheSourceAlone)
{
    List from = newList(), to = newList();
    dmParamsSetString(from.get(), "TITLE", "x");
    dmParamsSetEnum(from.get(), "LOOP_MODE", 2);
    // The same name with another type and value, so the copy has to replace both.
    dmParamsSetInt(to.get(), "LOOP_MODE", 9);

    EXPECT_EQ(dmParamsCopyElem(from.get(), "LOOP_MODE", to.get()), DM_SUCCESS);
    EXPECT_EQ(dmParamsGetElemType(to.get(), 0), DM_TYPE_ENUM);
    EXPECT_EQ(dmParamsGetEnum(to.get(), "LOOP_MODE"), 2);
    EXPECT_EQ(dmParamsCopyElem(from.get(), "absent", to.get()), DM_FAILURE);

    EXPECT_EQ(dmParamsCopyAllElems(from.get(), to.get()), DM_SUCCESS);
    // LOOP_MODE was already there and is replaced, so only TITLE adds an element.
    EXPECT_EQ(dmParamsGetNumElems(to.get()), 2);
    EXPECT_STREQ(dmParamsGetString(to.get(), "TITLE"), "x");
    // Changing the copy shows that the two lists do not share the string.
    dmParamsSetString(to.get(), "TITLE", "changed");
    EXPECT_STREQ(dmParamsGetString(from.get(), "TITLE"), "x");
    // Source and target may be the same list: the call succeeds and adds no duplicates.
    EXPECT_EQ(dmParamsCopyAllElems(from.get(), from.get()), DM_SUCCESS);
    EXPECT_EQ(dmParamsGetNumElems(from.get()), 2);
}

TEST(DmParams, ImageDefaultsDescribeAStoredUncompressedFrame)
{
    List p = newList();
    ASSERT_EQ(dmSetImageDefaults(p.get(), 320, 240, DM_PACKING_RGBX), DM_SUCCESS);
    EXPECT_EQ(dmParamsGetInt(p.get(), "DM_IMAGE_WIDTH"), 320);
    EXPECT_EQ(dmParamsGetInt(p.get(), "DM_IMAGE_HEIGHT"), 240);
    EXPECT_STREQ(dmParamsGetString(p.get(), "DM_IMAGE_COMPRESSION"), "Uncompressed Video");
    EXPECT_EQ(dmParamsGetEnum(p.get(), "DM_IMAGE_INTERLACING"), 0);
    EXPECT_EQ(dmParamsGetEnum(p.get(), "DM_IMAGE_ORIENTATION"), DM_BOTTOM_TO_TOP);
    EXPECT_EQ(dmParamsGetEnum(p.get(), "DM_IMAGE_PACKING"), DM_PACKING_RGBX);
    EXPECT_GT(dmParamsGetFloat(p.get(), "DM_IMAGE_RATE"), 0.0);
}

TEST(DmParams, FrameSizesByPackingAndSampleFormat)
{
    // Size is width times height times bytes per pixel: 320 x 240 is 76800 pixels, so 4 bytes give
    // 307200, 2 give 153600 and 1 gives 76800. An unknown packing or a zero side gives -1. In the
    // last row 16385 x 65536 x 4 would wrap in 32 bits to 262144, a believable size, so the sides
    // must be refused before multiplying.
    struct Case {
        int width, height, packing, size;
    } images[] = {{320, 240, DM_PACKING_RGBX, 307200},
                  {320, 240, DM_PACKING_APPLE_32, 307200},
                  {320, 240, DM_PACKING_APPLE_16, 153600},
                  {320, 240, DM_PACKING_GRAYSCALE, 76800},
                  {320, 240, 4711, -1},
                  {0, 240, DM_PACKING_RGBX, -1},
                  {DM_IMAGE_MAX_SIDE, DM_IMAGE_MAX_SIDE, DM_PACKING_RGBX, 1 << 30},
                  {DM_IMAGE_MAX_SIDE + 1, 65536, DM_PACKING_RGBX, -1}};
    for (const Case& c : images) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        List p = newList();
        // The result is left unchecked because some rows are bad on purpose; the frame size alone
        // decides.
        dmSetImageDefaults(p.get(), c.width, c.height, c.packing);
        EXPECT_EQ(dmImageFrameSize(p.get()), c.size);
    }
    // Sample widths round up to whole bytes before multiplying by the channels: 12 bits take 2
    // bytes, and 24 bits in 2 channels take 6.
    struct Audio {
        int width, channels, size;
    } audio[] = {{16, 2, 4}, {8, 1, 1}, {24, 2, 6}, {12, 1, 2}, {0, 2, -1}, {16, 0, -1}};
    for (const Audio& a : audio) {
        List p = newList();
        dmSetAudioDefaults(p.get(), a.width, 44100.0, a.channels);
        EXPECT_EQ(dmAudioFrameSize(p.get()), a.size) << a.width << " bits " << a.channels;
        // Holds for the rows with no width or no channels too.
        EXPECT_EQ(dmParamsGetEnum(p.get(), "DM_AUDIO_FORMAT"), DM_AUDIO_TWOS_COMPLEMENT);
    }
    List empty = newList();
    // A list without the needed elements gives -1, not a size of 0.
    EXPECT_EQ(dmImageFrameSize(empty.get()), -1);
    EXPECT_EQ(dmAudioFrameSize(empty.get()), -1);
}

} // namespace
