// The portmapper registration of libtirpc loses one small address record on every call, and
// its unregistration now and then another; a sanitizer build must not count them as ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:__rpc_uaddr2taddr_af\nleak:pmap_unset\n";
}
#endif
