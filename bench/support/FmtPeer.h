// The peer of the layout benchmarks: coreutils' fmt filling the text of a compiled book (each
// text element a paragraph) at a width in characters, timed run by run.
#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "engine/book/et.h"
#include "LargeLinuxdoc.h"
#include "RatioReporter.h"

namespace benchdoc {

// Fills the plain text of the book `name` in doc.dir with fmt once per iteration, adding the
// lines fmt wrote and the time it took.
inline void fmtPeer(benchmark::State& state, const Document& doc, const char* name, int width,
                    Tally& lines)
{
    if (!doc.size)
        return state.SkipWithError("the linuxdoc documents are not installed");
    std::string plain = doc.dir + "/plain.txt", out = doc.dir + "/fmt.txt";
    if (access(plain.c_str(), R_OK) != 0) {
        _Et* et = ETnew(doc.dir.c_str(), name);
        if (!et)
            return state.SkipWithError("the book does not open");
        std::ofstream file(plain);
        for (unsigned long c = 1; c <= ETgetElementCount(et); c++)
            if (const char* t = ETisCdata(et, c) ? ETgetText(et, c) : nullptr)
                file << t << "\n\n";
        ETdestroy(et);
    }
    for (auto _ : state) {
        Tally::Pass pass = lines.start();
        if (run({"fmt", "-w", std::to_string(width), plain}, out) != 0)
            return state.SkipWithError("fmt could not be run");
        lines.add(pass, 0); // its time alone: counting what it wrote is not fmt's work
        std::string filled = slurp(out);
        lines.amount += (double)std::count(filled.begin(), filled.end(), '\n');
    }
}

} // namespace benchdoc
