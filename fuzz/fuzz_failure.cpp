/*
 * Prints the broken property to stderr, then aborts the run.
 */
#include "fuzz/fuzz_target.h"

#include <cstdio>
#include <cstdlib>

void fuzzFailure(const char* what)
{
    std::fprintf(stderr, "fuzz target property broken: %s\n", what);
    std::abort();
}
