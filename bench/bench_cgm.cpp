// The CGM interpreter reading a large binary CGM made by NCAR Graphics (NCL plotting 40 random
// walks of 50,000 points, which it writes as polylines of at most 50 points), the picture model
// loading it (with the progressive draw) and replaying it; and our translation of the file to
// PostScript (cgm2eps) beside NCAR Graphics' own (ctrans -d ps.color) of the same metafile, the
// two taking turns, in CPU time with each one's start-up taken out (a run on the plot of a single
// two-point line); and both translating a small plot of the same walks (about 0.6 MB) as a user
// runs them, start-up and all, where the start-up weighs most. ctrans reads NCAR's
// record-wrapped form of the metafile, ours the plain form that ncgm2cgm makes of it: the same
// elements. Prints the throughputs and the ratios.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_query.h"
#include "cgmlib/cgmi/cgmi_state.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"
#include "support/ProgramCpu.h"
#include "support/RatioReporter.h"
#include "support/Rounds.h"
#include "support/Usage.h"
#include "vordix_build_paths.h"

namespace {

const int kDatasets = 40;
const int kPointsEach = 50000;
const int kSmallPointsEach = 3600;
const int kRounds = 5;

// Draws `lines` lines of `points` values from the file `data` into the metafile `out`.ncgm, all
// solid, so that every point is in the file (dashed lines leave out the points in their gaps).
const char kPlotScript[] = R"(load "$NCARG_ROOT/lib/ncarg/nclscripts/csm/gsn_code.ncl"
begin
  y = asciiread(data, (/lines, points/), "float")
  wks = gsn_open_wks("ncgm", out)
  res = True
  res@xyDashPattern = 0
  plot = gsn_xy(wks, ispan(0, points - 1, 1), y, res)
end
)";

// A private folder with the data, the plot's metafile in NCAR's form (.ncgm) and the plain form
// (.cgm), for the whole plot, a small one of the same walks and the one of a single short line.
struct Workspace {
    std::string dir, data, script;
    long cgm_bytes = 0, small_bytes = 0;
    Workspace()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cgmbenchXXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        dir = pattern;
        data = dir + "/data.txt";
        script = dir + "/plot.ncl";
        std::ofstream(script) << kPlotScript;
        std::mt19937 random(5);
        std::ofstream out(data);
        for (int d = 0; d < kDatasets; d++) {
            double y = 0;
            for (int i = 0; i < kPointsEach; i++) {
                y += double(random() % 2001) / 1000.0 - 1.0;
                out << y << '\n';
            }
        }
        out.close();
        // Debian's NCL finds its scripts and NCAR Graphics its device descriptions under /usr.
        setenv("NCARG_ROOT", "/usr", 0);
        struct stat st;
        if (plot("plot", kDatasets, kPointsEach) && plot("empty", 1, 2) &&
            stat(cgm("plot").c_str(), &st) == 0)
            cgm_bytes = long(st.st_size);
        if (plot("small", kDatasets, kSmallPointsEach) && stat(cgm("small").c_str(), &st) == 0)
            small_bytes = long(st.st_size);
    }
    ~Workspace()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string ncgm(const std::string& name) const { return dir + "/" + name + ".ncgm"; }
    std::string cgm(const std::string& name) const { return dir + "/" + name + ".cgm"; }

private:
    bool plot(const std::string& name, int lines, int points)
    {
        SpawnStreams quiet;
        quiet.outputFile = "/dev/null";
        quiet.quietErrors = true;
        SpawnStreams plain = quiet;
        plain.inputFile = ncgm(name);
        plain.outputFile = cgm(name);
        return runProgramStatus(
                   {"ncl", "-Q", "data=\"" + data + "\"", "lines=" + std::to_string(lines),
                    "points=" + std::to_string(points), "out=\"" + dir + "/" + name + "\"", script},
                   quiet) == 0 &&
               runProgramStatus({"ncgm2cgm"}, plain) == 0;
    }
};

Workspace& workspace()
{
    static Workspace space;
    return space;
}

const char kNoFile[] = "NCL (ncl-ncarg) could not make the CGM file";

long points_seen = 0;

int count_points(cgm::cgm_point_value*, int n)
{
    points_seen += n;
    int32_t type;
    double width;
    cgm::cl_color_spec colour;
    cgm::cgm_get_line_attr(&type, &width, &colour);
    return 0;
}

void cgm_interpreter_read(benchmark::State& state)
{
    Workspace& space = workspace();
    if (space.cgm_bytes == 0) {
        state.SkipWithError(kNoFile);
        return;
    }
    cgm::cgm_driver_table table = {};
    table.slot[3][0] = reinterpret_cast<cgm::cgm_slot>(count_points);
    for (auto _ : state) {
        points_seen = 0;
        FILE* f = fopen(space.cgm("plot").c_str(), "rb");
        cgm::init_cgmi(0);
        if (cgm::cgm_interpreter(f, table) != 0)
            state.SkipWithError("not read");
        fclose(f);
        cgm::cgm_free_meta_state();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * space.cgm_bytes);
    state.counters["points"] = double(points_seen);
}

// A display that maps every point of the lines it is handed to device units.
double device_sum = 0;

void draw_points(cgm::zv* view, cgm::cl_point* p, int n)
{
    for (int i = 0; i < n; i++)
        device_sum += cgm::zv_scale(view, p[i].x, 0) + cgm::zv_scale(view, p[i].y, 1);
}

// A view with that display on a model of the file; the model holds the open file.
struct ModelView {
    explicit ModelView(const std::string& path)
    {
        file = fopen(path.c_str(), "rb");
        meta = cgm::meta_create(file);
        view = cgm::zv_create(meta);
        cgm::cgm_driver_table t = {};
        t.slot[3][0] = reinterpret_cast<cgm::cgm_slot>(draw_points);
        display = cgm::zv_install_parse_driver(view, t);
        cgm::zv_set_disp_ext(view, display, 0, 1000, 1000, 0);
    }
    ~ModelView()
    {
        cgm::zv_uninstall_parse_driver(view, display);
        cgm::zv_destroy(view);
        cgm::meta_destroy(meta);
        if (file)
            fclose(file);
    }
    FILE* file;
    cgm::cgm_metafile* meta;
    cgm::zv* view;
    int display;
};

void cgm_model_load(benchmark::State& state)
{
    Workspace& space = workspace();
    if (space.cgm_bytes == 0) {
        state.SkipWithError(kNoFile);
        return;
    }
    for (auto _ : state) {
        ModelView m(space.cgm("plot"));
        if (cgm::zv_cgm_meta_parse(m.view, nullptr) != 1)
            state.SkipWithError("not loaded");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * space.cgm_bytes);
}

void cgm_model_replay(benchmark::State& state)
{
    Workspace& space = workspace();
    if (space.cgm_bytes == 0) {
        state.SkipWithError(kNoFile);
        return;
    }
    ModelView m(space.cgm("plot"));
    if (cgm::zv_cgm_meta_parse(m.view, nullptr) != 1) {
        state.SkipWithError("not loaded");
        return;
    }
    for (auto _ : state)
        cgm::zv_cgm_meta_parse(m.view, nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * space.cgm_bytes);
}

BENCHMARK(cgm_interpreter_read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(cgm_model_load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(cgm_model_replay)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU seconds of cgm2eps writing the plot as PostScript, without its start-up.
double ourTranslation(const Workspace& space)
{
    return workCpuSeconds(
        [&](const std::string& name) {
            return std::vector<std::string> {VORDIX_BINARY_DIR "/cgm2eps", space.cgm(name),
                                             space.dir + "/ours.eps"};
        },
        "plot", "empty");
}

// Whether ctrans draws the plot: it exits with 0 even when it cannot read a metafile, writing a
// page with nothing on it, while the PostScript of the plot's points is larger than the metafile.
bool peerDraws(const Workspace& space)
{
    std::string out = space.dir + "/peer.ps";
    struct stat st;
    return programCpuSeconds({"ctrans", "-d", "ps.color", space.ncgm("plot")}, out) >= 0 &&
           stat(out.c_str(), &st) == 0 && st.st_size > space.cgm_bytes;
}

// CPU seconds of ctrans writing the plot as PostScript, without its start-up.
double peerTranslation(const Workspace& space)
{
    return workCpuSeconds(
        [&](const std::string& name) {
            return std::vector<std::string> {"ctrans", "-d", "ps.color", space.ncgm(name)};
        },
        "plot", "empty", space.dir + "/peer.ps");
}

// The two translations' figures, from rounds in which they take turns: of the plot without the
// start-up, and of the small plot with it.
void printTranslations(const Workspace& space)
{
    if (!peerDraws(space)) {
        printf("no translation figures: ctrans does not draw the plot\n");
        return;
    }
    PairedRounds translations;
    translations.run(
        kRounds, [&] { return ourTranslation(space); }, [&] { return peerTranslation(space); });
    if (!translations.print("translation to PostScript", "cgm2eps", "ctrans -d ps.color",
                            space.cgm_bytes / 1e6, "MB", 1))
        printf("no translation figures: cgm2eps or ctrans failed\n");
    printf("small plot: %ld bytes, the same walks of %d points\n", space.small_bytes,
           kSmallPointsEach);
    PairedRounds small;
    small.run(
        kRounds,
        [&] {
            return programCpuSeconds(
                {VORDIX_BINARY_DIR "/cgm2eps", space.cgm("small"), space.dir + "/ours.eps"});
        },
        [&] {
            return programCpuSeconds({"ctrans", "-d", "ps.color", space.ncgm("small")},
                                     space.dir + "/peer.ps");
        });
    if (space.small_bytes == 0 ||
        !small.print("translation of the small plot, start-up included", "cgm2eps",
                     "ctrans -d ps.color", space.small_bytes / 1e6, "MB", 2))
        printf("no small-plot figures: the plot was not made, or cgm2eps or ctrans failed\n");
}

} // namespace

int main(int argc, char** argv)
{
    benchInitialize(&argc, argv,
                    "Reads, loads and replays a large binary CGM, and translates it to PostScript "
                    "beside ctrans.");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    long bytes = workspace().cgm_bytes;
    printf("\nCGM file: %ld bytes, NCL's plot of %d random walks of %d points", bytes, kDatasets,
           kPointsEach);
    if (points_seen > 0) // counted by the interpreter's run
        printf(" (%ld points in its polylines)", points_seen);
    printf("\n");
    for (const char* name : {"cgm_interpreter_read", "cgm_model_load", "cgm_model_replay"}) {
        double ms = reporter.time(name);
        if (ms > 0)
            RatioReporter::printFigure(name, bytes / (ms / 1000.0) / 1e6, "MB/s", 1);
    }
    if (bytes > 0)
        printTranslations(workspace());
    benchmark::Shutdown();
    return 0;
}
