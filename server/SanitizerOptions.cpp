// Thread-sanitizer builds of the service and its tests: OpenSSL, and cpp-httplib that the tests
// use as a client and a canned server, come as Debian's builds, without the sanitizer's
// instrumentation, so the sanitizer cannot see the synchronisation inside them (function-local
// statics, for one) and would report races between threads that are not there. Our own code
// stays fully checked. Linked into the program and the tests (not part of the library, which the
// fuzz target also links).
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1";
}
#endif
