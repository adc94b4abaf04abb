// vordix-famd: the file-alteration-monitor daemon. Listens on 127.0.0.1, registers its port
// with the portmapper and reports the port on standard output once it serves.
#include "tools/famd/FamdPrivileges.h"
#include "tools/famd/FamdRegistration.h"
#include "tools/famd/FamdServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <getopt.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t stopRequested = 0;

void onStop(int)
{
    stopRequested = 1;
}

void usage(FILE* to)
{
    fprintf(to, "usage: vordix-famd [-p port] [-n] [-P program]\n"
                "  -p port     listen on this port of 127.0.0.1 (default: any free port)\n"
                "  -n          do not register with the portmapper\n"
                "  -P program  register under this program number (default 391002)\n");
}

// No long options: getopt_long then names a wrong long option whole ("unrecognized option
// '--name'"), where getopt took it for the letters after its first "-".
const option kNoLongOptions[] = {{nullptr, 0, nullptr, 0}};

// A wrong command line: what is wrong (getopt has said it when why is null), then the usage.
int refuse(const char* why)
{
    if (why)
        fprintf(stderr, "vordix-famd: %s\n", why);
    usage(stderr);
    return 2;
}

// Stop signals are held back except while the server waits, so none is lost between checks.
void catchStopSignals(sigset_t* waitMask)
{
    struct sigaction sa;
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGINT);
    sigprocmask(SIG_BLOCK, &block, waitMask);
    sigdelset(waitMask, SIGTERM);
    sigdelset(waitMask, SIGINT);
}

} // namespace

int main(int argc, char** argv)
{
    long port = 0;
    bool registerPort = true;
    unsigned long program = FAMD_PROGRAM;
    if (argc == 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        usage(stdout);
        return 0;
    }
    for (int opt; (opt = getopt_long(argc, argv, "p:nP:", kNoLongOptions, nullptr)) != -1;) {
        char* end = nullptr;
        switch (opt) {
        case 'p':
            port = strtol(optarg, &end, 10);
            if (*optarg == '\0' || *end != '\0' || port < 0 || port > 65535)
                return refuse("-p takes a port number from 0 to 65535");
            break;
        case 'n':
            registerPort = false;
            break;
        case 'P':
            program = strtoul(optarg, &end, 10);
            if (*optarg == '\0' || *end != '\0' || program == 0 || program > 0xffffffffUL)
                return refuse("-P takes a program number from 1 to 4294967295");
            break;
        default:
            return refuse(nullptr);
        }
    }
    if (optind < argc)
        return refuse("takes no arguments beside its options");
    sigset_t waitMask;
    catchStopSignals(&waitMask);
    FamdServer server;
    std::string error;
    if (!server.listen((unsigned short)port, &error)) {
        fprintf(stderr, "vordix-famd: %s\n", error.c_str());
        return 1;
    }
    if ((registerPort && !famdClaim(&error, program)) || !famdKeepOnlyReading(&error) ||
        (registerPort && !famdRegister(server.port(), &error, program))) {
        fprintf(stderr, "vordix-famd: %s\n", error.c_str());
        return 1;
    }
    printf("port %u\n", server.port());
    fflush(stdout);
    server.run(&stopRequested, &waitMask);
    if (registerPort)
        famdUnregister(program);
    return 0;
}
