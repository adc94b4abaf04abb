# Stand-ins for the platform's system calls that Debian lacks (UUIDs, regcmp over POSIX regex).
vordix_module(ostrel DIRS platform/ostrel LIBS PkgConfig::VORDIX_UUID)
