// Writers over memory streams, and what they wrote.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cgmlib/eps/cbm.h"
#include "cgmlib/eps/eps.h"

namespace epstest {

// A stream into memory; text() closes it and gives what was written.
class Sink {
public:
    Sink() { file = open_memstream(&buf_, &size_); }
    ~Sink()
    {
        if (file)
            std::fclose(file);
        std::free(buf_);
    }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    std::string text()
    {
        std::fflush(file);
        return std::string(buf_, size_);
    }
    FILE* file = nullptr;

private:
    char* buf_ = nullptr;
    size_t size_ = 0;
};

// A writer without preview whose body goes to the sink.
struct Body {
    Body() { w = cgm::eps_create(sink.file, 0, 0); }
    ~Body() { cgm::eps_destroy(w); }
    std::string text() { return sink.text(); }
    Sink sink;
    cgm::eps_writer* w = nullptr;
};

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            if (at < text.size())
                out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

inline int set_cells(const int16_t* cbm)
{
    int n = 0;
    for (int i = 0; i < cgm::CBM_SIZE * cgm::CBM_SIZE; i++)
        n += cbm[i] != 0;
    return n;
}

} // namespace epstest
