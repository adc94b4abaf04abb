// The stand-in spooler programs of the spool_output target: each is a link to this program,
// which prints the file of its own name with ".out" added, whatever its arguments. It is linked
// statically and without the sanitizers: it starts about a dozen times an input, where a shell
// running cat took three times as long.
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int, char** argv)
{
    char path[4096];
    size_t n = strlen(argv[0]);
    if (n + sizeof ".out" > sizeof path)
        return 1;
    memcpy(path, argv[0], n);
    memcpy(path + n, ".out", sizeof ".out");
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return 1;
    char buf[1 << 16];
    ssize_t got;
    while ((got = read(fd, buf, sizeof buf)) > 0) {
        for (ssize_t put = 0; put < got;) {
            ssize_t n = write(1, buf + put, size_t(got - put));
            if (n <= 0)
                return 1;
            put += n;
        }
    }
    return got < 0 ? 1 : 0;
}
