// A control file whose converter command redirects its output is read as written; a converter
// that fails is told under the loader's name; markvet's copies of a document whose DTD is named
// by a public identifier alone are written, the DTD's under the name of its file.
#include "book_fixture.h"

namespace {

class ControlAndCopy : public BookTest {};

TEST_F(ControlAndCopy, ConvertersAreToldUnderTheLoadersName)
{
    write("eq.sgml", "<!DOCTYPE doc [<!ELEMENT doc - - (p|f)+><!ELEMENT p - - (#PCDATA)>"
                     "<!ELEMENT f - - (#PCDATA)>]>\n<doc><p>x</p><f>E=mc</f></doc>\n");
    write("redirects", "<control tag=f program=\"cat %i > %o\">\n");
    write("fails", "<control tag=f program=\"false\">\n");
    const struct {
        const char* control;
        int status;
        std::string errors;
    } cases[] = {
        {"redirects", 0, ""},
        {"fails", 1,
         "Sgml Warning: Converter command failed: false.\nSgml Error: Converter false failed.\n"
         "bookc: fails compiled with 1 error: what they concern may be missing\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compileFile(c.control, dir + "/eq.sgml", {"-n", "-k", dir + "/" + c.control}),
                  c.status);
        EXPECT_EQ(readFile(lastErrors), c.errors) << c.control;
    }
}

TEST_F(ControlAndCopy, CopiesOfADocumentWithAPublicDtd)
{
    std::string html = write("page.html", "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n"
                                          "<html><head><title>T</title></head>"
                                          "<body><p>a</p></body></html>\n");
    std::string copies = dir + "/copies";
    ASSERT_EQ(mkdir(copies.c_str(), 0755), 0);
    int status = runProgramToFiles({VORDIX_MARKVET, "-q", "-outfile", copies, "-f", html},
                                   dir + "/run.out", dir + "/run.err");
    std::string errors = readFile(dir + "/run.err");
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(errors.find("not created"), std::string::npos) << errors;
    for (const char* file : {"page.html", "html.dtd"})
        EXPECT_EQ(access((copies + "/" + file).c_str(), R_OK), 0) << file;
}

} // namespace
