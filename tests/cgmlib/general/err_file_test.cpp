// The numbered errors and their hooks, file names, copying and moving, big-endian words
// and the temporary-file registry.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "cgmlib/general/cgm_err.h"
#include "cgmlib/general/cgm_file.h"
#include "cgmlib/general/cgm_tmp.h"
#include "support/SaveCases.h"
#include "support/TempDir.h"

using namespace cgm;

namespace {

// Both hooks log here, so one list shows which ran, with what value and in what order.
std::vector<int> hook_calls;
void hook1(int v)
{
    hook_calls.push_back(v);
}
int hook2(int v)
{
    // The added 1000 tells this hook's entries from those of hook1; the 42 lets a test see whose
    // result the caller gets.
    hook_calls.push_back(1000 + v);
    return 42;
}

// The message registry and the fatal hooks are global to the process, so they are reset around
// each test. A hook left set would change what the first err_fatal_msg in RegistryAndFatalHooks
// returns.
class CgmErr : public ::testing::Test {
protected:
    void SetUp() override
    {
        hook_calls.clear();
        err_undef();
    }
    void TearDown() override
    {
        clear_fatal_err_func();
        clear_fatal_err_func2();
        err_undef();
    }
};

TEST_F(CgmErr, BuiltInTexts)
{
    testing::internal::CaptureStderr();
    // A number without a text prints nothing and returns 0. The known ones below choose their own
    // prefix, "Error" or "Warning".
    EXPECT_EQ(err_msg(7), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    err_msg(-1);
    err_msg(1, "pic.cgm");
    err_msg(11, "careful");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Out of Memory.\nError: Cannot open file \"pic.cgm\".\nWarning: careful\n");
}

TEST_F(CgmErr, RegistryAndFatalHooks)
{
    testing::internal::CaptureStderr();
    // The arguments come in threes (number, text, exit value) and a 0 ends the list. 1999 is
    // refused with a message of its own, while 2000 and 2001 are stored.
    err_def(2000, "text a", 3, 2001, "text b", 4, 1999, "nope", 9, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid err num 1999\n");
    EXPECT_STREQ(err_get_msg(2001), "text b");
    EXPECT_EQ(err_get_exit_val(2000), 3);
    EXPECT_EQ(err_get_msg(2002), nullptr);
    EXPECT_EQ(err_get_exit_val(5000), 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(err_fatal_msg(2001), 0); // no hook: the caller carries on
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: text b\n");

    set_fatal_err_func(hook1);
    set_fatal_err_func2(hook2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(err_fatal_msg(2001), 42);
    // The exit value comes first and the message number second. Message 7 has no text, so stderr
    // gains nothing, yet both hooks still run with 254.
    EXPECT_EQ(err_fatal_val_msg(254, 7), 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: text b\n");
    // Each fatal call runs hook1 and then hook2 with the exit value, 4 for message 2001, and
    // returns what hook2 returned.
    EXPECT_EQ(hook_calls, (std::vector<int> {4, 1004, 254, 1254}));

    testing::internal::CaptureStderr();
    err_print_msgs();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "2000 text a\n2001 text b\n");
}

TEST_F(CgmErr, FormattersStayWithinTheirBuffers)
{
    char small[8];
    // The size counts the closing null: 8 bytes hold seven characters. Appending below counts the
    // text already there, so of 12 bytes "ab" leaves room for nine more.
    smsg(small, sizeof small, "%s", "0123456789");
    EXPECT_STREQ(small, "0123456");
    char buf[12] = "ab";
    smsg_cat(buf, sizeof buf, "%d-%s", 12, "cdefghijkl");
    EXPECT_STREQ(buf, "ab12-cdefgh");
    char* s = str_create("%d/%d", 3, 4);
    EXPECT_STREQ(s, "3/4");
    std::free(s);
}

TEST(CgmFile, NameParts)
{
    struct {
        const char* path;
        const char* dir;
        // The directory keeps its trailing slash, so dir and end join back to the path; a bare
        // name gives "." instead.
        const char* end;
    } cases[] = {{"name.cgm", ".", "name.cgm"},
                 {"/top", "/", "top"},
                 {"a/b", "a/", "b"},
                 {"/x/y/z.cgm", "/x/y/", "z.cgm"}};
    char buf[64];
    for (const auto& c : cases) {
        get_dirname(c.path, buf, sizeof buf);
        EXPECT_STREQ(buf, c.dir) << c.path;
        get_endname(c.path, buf, sizeof buf);
        EXPECT_STREQ(buf, c.end) << c.path;
    }
    // The name is cut at the first dot, not the last, so "v1" goes as well.
    extract_name("pic.v1.cgm", buf, sizeof buf);
    EXPECT_STREQ(buf, "pic");
    make_full_name(buf, sizeof buf, "/tmp/", "x");
    EXPECT_STREQ(buf, "/tmp/x");
    // A slash is added only where the directory lacks one, so both spellings give the same path.
    make_full_name(buf, sizeof buf, "/tmp", "x");
    EXPECT_STREQ(buf, "/tmp/x");
    char tiny[4];
    get_endname("/a/abcdefgh", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "abc");
}

// A file that cannot be opened reads as an empty string, so tests check existence separately.
std::string slurp(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write(const std::string& p, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the caller goes on.
    std::ofstream(p, std::ios::binary) << text;
}

TEST(CgmFile, CopyMoveAndRemove)
{
    TempDir dir;
    std::string a = dir.path() + "/a", b = dir.path() + "/b", e = dir.path() + "/empty";
    write(a, std::string(3000, 'x') + "end");
    write(e, "");
    // The target comes first in copy_file and cat_file, while move_file below takes the source
    // first.
    EXPECT_EQ(copy_file(b.c_str(), a.c_str()), 1);
    EXPECT_EQ(slurp(b), slurp(a));
    // The two copies differ on an empty source: copy_file2 reports 0, copy_file 1.
    EXPECT_EQ(copy_file2((b + "2").c_str(), e.c_str()), 0);
    EXPECT_EQ(copy_file((b + "3").c_str(), e.c_str()), 1); // an empty file copies too
    EXPECT_TRUE(file_exists((b + "3").c_str()));
    EXPECT_EQ(copy_file(nullptr, a.c_str()), 0);
    // A missing source must fail before the target is created, or an empty file would be left
    // behind.
    EXPECT_EQ(copy_file((dir.path() + "/none").c_str(), (dir.path() + "/missing").c_str()), 0);
    EXPECT_FALSE(file_exists((dir.path() + "/none").c_str()));
    EXPECT_EQ(cat_file(b.c_str(), a.c_str()), 1);
    // Each copy is 3000 + 3 bytes, and appending a to its own copy doubles that.
    EXPECT_EQ(file_size(b.c_str()), 2 * 3003);

    // A move whose copy cannot be written keeps the source.
    std::string nodir = dir.path() + "/no/such/dir/x";
    EXPECT_EQ(move_file(a.c_str(), nodir.c_str()), 0);
    EXPECT_TRUE(file_exists(a.c_str()));
    EXPECT_EQ(move_file(a.c_str(), (dir.path() + "/moved").c_str()), 1);
    EXPECT_FALSE(file_exists(a.c_str()));

    // Here 0 means success, the reverse of copying and moving; removing a file that is already
    // gone gives 1.
    EXPECT_EQ(remove_file(b.c_str()), 0);
    EXPECT_EQ(remove_file(b.c_str()), 1);
    // Names with shell characters are plain names.
    std::string odd = dir.path() + "/x; touch pwned";
    write(odd, "1");
    EXPECT_EQ(remove_file(odd.c_str()), 0);
    // A shell given this name would run touch in the working directory, so the relative name is
    // checked there.
    EXPECT_FALSE(file_exists("pwned"));
    EXPECT_FALSE(file_exists(odd.c_str()));
}

// A copy, and a copy added to the end of a file, replace their target through the save door.
TEST(CgmFile, CopiesAreSavedThroughTheSaveDoor)
{
    TempDir dir;
    // The copies run as a user who is not root too.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    std::string source = dir.path() + "/picture";
    write(source, "the picture");
    ASSERT_EQ(chmod(source.c_str(), 0644), 0);
    // Both functions take target and source alike, so the same save cases run on each; the lambda
    // turns their 1 into the success flag.
    for (auto copy : {copy_file, cat_file}) {
        expectSaveCases(
            [&](const std::string& name) { return copy(name.c_str(), source.c_str()) == 1; });
    }
}

TEST(CgmFile, WritabilityProbeLeavesExistingFiles)
{
    TempDir dir;
    std::string p = dir.path() + "/keep";
    write(p, "precious");
    // The probe must not truncate: the content is compared afterwards. For a name not yet there it
    // answers 1 and leaves no file, and without the parent directory it answers 0.
    EXPECT_EQ(file_writable(p.c_str()), 1);
    EXPECT_EQ(slurp(p), "precious");
    std::string fresh = dir.path() + "/fresh";
    EXPECT_EQ(file_writable(fresh.c_str()), 1);
    EXPECT_FALSE(file_exists(fresh.c_str()));
    EXPECT_EQ(file_writable((dir.path() + "/no/x").c_str()), 0);
    EXPECT_EQ(check_dir(dir.path().c_str()), 1);
    EXPECT_EQ(check_file(p.c_str()), 1);
}

TEST(CgmFile, BigEndianWords)
{
    TempDir dir;
    std::string p = dir.path() + "/w";
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(writebiglong(f, 0x01020304u), 0);
    // A word with its high bits set shows that no byte is changed by sign extension on the way out
    // or back.
    EXPECT_EQ(writebiglong(f, 0xfffffffeu), 0);
    std::fclose(f);
    EXPECT_EQ(slurp(p), std::string("\x01\x02\x03\x04\xff\xff\xff\xfe", 8));
    f = std::fopen(p.c_str(), "rb");
    uint32_t v = 0;
    EXPECT_EQ(readbiglong(f, &v), 0);
    EXPECT_EQ(v, 0x01020304u);
    EXPECT_EQ(readbiglong(f, &v), 0);
    EXPECT_EQ(v, 0xfffffffeu);
    // The file holds two words, so the third read meets its end and returns -1.
    EXPECT_EQ(readbiglong(f, &v), -1);
    std::fclose(f);
}

TEST(CgmTmp, NamesAdvanceTheirLetter)
{
    char a[64], b[64];
    get_tmp_name(a, sizeof a);
    get_tmp_name(b, sizeof b);
    std::string sa = a, sb = b;
    ASSERT_EQ(sa.size(), sb.size());
    EXPECT_EQ(sa.substr(0, sa.size() - 1), sb.substr(0, sb.size() - 1));
    char la = sa.back(), lb = sb.back();
    // Consecutive names differ in the last letter alone, which wraps from z to a. The first letter
    // is taken as found, since it depends on earlier calls.
    EXPECT_EQ(lb, la == 'z' ? 'a' : la + 1);
    // Thirty calls are more than the alphabet has letters, so the wrap is surely passed.
    for (int i = 0; i < 30; i++)
        get_tmp_name(b, sizeof b);
    EXPECT_GE(b[strlen(b) - 1], 'a');
    EXPECT_LE(b[strlen(b) - 1], 'z');
}

TEST(CgmTmp, RegistryOfTwentySlots)
{
    TempDir dir;
    // This must come before the first get_tmpfile, as the names are expected to start with this
    // directory.
    setenv("TMPDIR", dir.path().c_str(), 1);
    std::set<int> slots;
    for (int i = 0; i < CGM_TMP_SLOTS; i++) {
        // Claiming a slot also creates its file, readable and writable by the owner alone.
        int s = get_tmpfile();
        ASSERT_GE(s, 0);
        slots.insert(s);
        const char* name = get_tmpfilename(s);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::string(name).rfind(dir.path(), 0), 0u) << name;
        struct stat st;
        ASSERT_EQ(stat(name, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(slots.size(), size_t(CGM_TMP_SLOTS));
    // With every slot taken the answer is -1; no earlier slot is recycled.
    EXPECT_EQ(get_tmpfile(), -1);

    FILE* f = open_tmpfile(5, "w");
    ASSERT_NE(f, nullptr);
    std::fputs("body", f);
    close_tmpfile(5);
    EXPECT_EQ(slurp(get_tmpfilename(5)), "body");
    // The name is copied because the slot gives it up on removal. Slot 5 is then the only free
    // one, so the next request must return it.
    std::string gone = get_tmpfilename(5);
    remove_tmpfile(5);
    EXPECT_FALSE(file_exists(gone.c_str()));
    EXPECT_EQ(get_tmpfilename(5), nullptr);
    EXPECT_EQ(get_tmpfile(), 5);

    std::string kept = get_tmpfilename(6);
    // Cancelling frees the slot but leaves the file on disk, unlike removal, so the test deletes
    // it itself at the end.
    cancel_tmpfile(6);
    EXPECT_TRUE(file_exists(kept.c_str()));
    // A code groups slots: 77 is put on slot 6, the one just freed, and removing by code clears
    // it. A slot number out of range, 99, simply does not match.
    int coded = get_coded_tmpfile(77);
    EXPECT_EQ(coded, 6);
    EXPECT_EQ(coded_tmpfile(coded, 77), 1);
    EXPECT_EQ(coded_tmpfile(99, 77), 0);
    remove_coded_tmpfiles(77);
    EXPECT_EQ(get_tmpfilename(coded), nullptr);
    remove_all_tmpfiles();
    EXPECT_EQ(open_tmpfile(3, "w"), nullptr);
    EXPECT_EQ(open_tmpfile(-1, "w"), nullptr);
    EXPECT_EQ(get_tmpfile_in_dir((dir.path() + "/missing").c_str()), -1);
    char name[256];
    EXPECT_EQ(get_tmp_filename_in_dir((dir.path() + "/missing").c_str(), name, sizeof name), 0);
    // This file is created outside the slots, so it must be unlinked by name.
    EXPECT_EQ(get_tmp_filename(name, sizeof name), 1);
    EXPECT_TRUE(file_exists(name));
    unlink(name);
    unlink(kept.c_str());
    unsetenv("TMPDIR");
}

} // namespace
