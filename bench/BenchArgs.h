#pragma once
// The benchmarks' own options, taken out of the arguments before Google Benchmark reads them.
#include <cstdlib>
#include <cstring>
#include <string>

namespace bench {

// The value of `--name=N` among the arguments, taken out of them; `fallback` when absent.
inline int takeSize(int &argc, char **argv, const char *name, int fallback)
{
    const std::string prefix = std::string("--") + name + '=';
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            const int n = std::atoi(argv[i] + prefix.size());
            std::memmove(argv + i, argv + i + 1, sizeof(char *) * size_t(argc - i));
            --argc;
            return n > 0 ? n : fallback;
        }
    return fallback;
}

} // namespace bench
