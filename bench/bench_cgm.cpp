// The CGM interpreter reading a large binary CGM made by plotutils, and the picture model
// loading it (with the progressive draw) and replaying it, against plotutils' own plot(1)
// writing that same picture as CGM and as SVG from its metafile; prints the throughputs and
// each time as a multiple of the peer's.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_query.h"
#include "cgmlib/cgmi/cgmi_state.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"
#include "support/RatioReporter.h"

namespace {

const int kDatasets = 40;
const int kPointsEach = 50000;

// Runs a program with stdin and stdout on files and binary version-1 CGM settings.
bool run_program(const char* const* argv, const std::string& in, const std::string& out)
{
    pid_t child = fork();
    if (child == 0) {
        setenv("CGM_ENCODING", "binary", 1);
        setenv("CGM_MAX_VERSION", "1", 1);
        int i = open(in.c_str(), O_RDONLY),
            o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0)
            _exit(126);
        dup2(i, 0);
        dup2(o, 1);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A private folder with the data, its plotutils metafile and the CGM made from it.
struct Workspace {
    std::string dir, data, meta, cgm;
    long cgm_bytes = 0;
    Workspace()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cgmbenchXXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        dir = pattern;
        data = dir + "/data.txt";
        meta = dir + "/plot.meta";
        cgm = dir + "/plot.cgm";
        std::mt19937 random(5);
        std::ofstream out(data);
        for (int d = 0; d < kDatasets; d++) {
            double y = 0;
            for (int i = 0; i < kPointsEach; i++) {
                y += double(random() % 2001) / 1000.0 - 1.0;
                out << i << ' ' << y << '\n';
            }
            out << '\n';
        }
        out.close();
        const char* graph[] = {"graph", "-T", "meta", "-C", nullptr};
        const char* plot[] = {"plot", "-T", "cgm", nullptr};
        if (!run_program(graph, data, meta) || !run_program(plot, meta, cgm))
            cgm.clear();
        struct stat st;
        if (!cgm.empty() && stat(cgm.c_str(), &st) == 0)
            cgm_bytes = long(st.st_size);
    }
    ~Workspace()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Workspace& workspace()
{
    static Workspace space;
    return space;
}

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
        state.SkipWithError("plotutils could not make the CGM file");
        return;
    }
    cgm::cgm_driver_table table = {};
    table.slot[3][0] = reinterpret_cast<cgm::cgm_slot>(count_points);
    for (auto _ : state) {
        points_seen = 0;
        FILE* f = fopen(space.cgm.c_str(), "rb");
        cgm::init_cgmi(0);
        if (cgm::cgm_interpreter(f, table) != 0)
            state.SkipWithError("not read");
        fclose(f);
        cgm::cgm_free_meta_state();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * space.cgm_bytes);
    state.counters["points"] = double(points_seen);
}

// plot(1) writing the picture of the plotutils metafile in the given format.
void plot_writes(benchmark::State& state, const char* format)
{
    Workspace& space = workspace();
    if (space.cgm_bytes == 0) {
        state.SkipWithError("plotutils could not make the CGM file");
        return;
    }
    const char* plot[] = {"plot", "-T", format, nullptr};
    std::string out = space.dir + "/peer." + format;
    for (auto _ : state)
        if (!run_program(plot, space.meta, out))
            state.SkipWithError("plot failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * space.cgm_bytes);
}

void plot_writes_cgm(benchmark::State& state)
{
    plot_writes(state, "cgm");
}

void plot_writes_svg(benchmark::State& state)
{
    plot_writes(state, "svg");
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
        state.SkipWithError("plotutils could not make the CGM file");
        return;
    }
    for (auto _ : state) {
        ModelView m(space.cgm);
        if (cgm::zv_cgm_meta_parse(m.view, nullptr) != 1)
            state.SkipWithError("not loaded");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * space.cgm_bytes);
}

void cgm_model_replay(benchmark::State& state)
{
    Workspace& space = workspace();
    if (space.cgm_bytes == 0) {
        state.SkipWithError("plotutils could not make the CGM file");
        return;
    }
    ModelView m(space.cgm);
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
BENCHMARK(plot_writes_cgm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(plot_writes_svg)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    long bytes = workspace().cgm_bytes;
    printf("\nCGM file: %ld bytes, %d polylines of %d points\n", bytes, kDatasets, kPointsEach);
    for (const char* name : {"cgm_interpreter_read", "cgm_model_load", "cgm_model_replay"}) {
        double ms = reporter.time(name);
        if (ms > 0)
            RatioReporter::printFigure(name, bytes / (ms / 1000.0) / 1e6, "MB/s", 1);
    }
    // plot(1) writes the file that the interpreter reads, and the same picture as SVG.
    reporter.printRatio("cgm_interpreter_read", "plot_writes_cgm", "file");
    reporter.printRatio("cgm_model_load", "plot_writes_svg", "file");
    reporter.printRatio("cgm_model_replay", "plot_writes_svg", "file");
    benchmark::Shutdown();
    return 0;
}
