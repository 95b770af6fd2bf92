// Asked of what the dynamic loader found at start. GCC's __builtin_cpu_supports
// would link in its own detection, run before main by every process: a dozen CPUID
// instructions, each a trip to the hypervisor on a virtual machine (4-5
// microseconds apiece here).
#include "core/avx2.h"

#if defined(__x86_64__)
// glibc's header is C: its _Bool is C++'s bool, which clang, unlike g++, does not
// also take under that name.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif

BOOL Avx2Available(void) { return CPU_FEATURE_ACTIVE(AVX2); }

#else

BOOL Avx2Available(void) { return FALSE; }

#endif
