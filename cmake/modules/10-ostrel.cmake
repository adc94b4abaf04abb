# Stand-ins for the platform's system calls that Debian lacks (UUIDs, regcmp over POSIX regex,
# message catalogues).
vordix_module(ostrel DIRS platform/ostrel LIBS PkgConfig::VORDIX_UUID)
