// k11ctl batch: one port alone against four ports in parallel, each port a
// k11sim of its own, sending the same setup (three runs each, best time).
// The line sets the pace, not the program: aim at most 1.1 times one port.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/integration/SimProcess.h"

namespace {

namespace fs = std::filesystem;

// Runs k11ctl with args in dir; the exit status.
int Ctl(const fs::path& dir, const std::vector<std::string>& args)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("K11_PROFILE_DIR", (dir / "profile").c_str(), 1);
        if (::chdir(dir.c_str()) != 0 || !std::freopen("/dev/null", "w", stderr)
            || !std::freopen("/dev/null", "w", stdout))
            ::_exit(126);
        std::vector<std::string> a = args;
        a.insert(a.begin(), std::string(K11_BIN_DIR) + "/k11ctl");
        std::vector<char*> argv;
        for (auto& s : a)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Best of three runs of the plan with the first n ports, in seconds.
double Best(const fs::path& dir, const std::vector<SimProcess>& sims, std::size_t n)
{
    {
        std::ofstream plan(dir / "plan.csv");
        for (std::size_t i = 0; i < n; ++i)
            plan << sims[i].Link() << ";bench.736\n";
    }
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (Ctl(dir, { "batch", "plan.csv" }) != 0) {
            std::fprintf(stderr, "batch_bench: the batch of %zu ports failed\n", n);
            std::exit(1);
        }
        best
            = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main()
{
    char tmpl[] = "/tmp/k11-batch-bench-XXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    const fs::path dir = tmpl;
    std::vector<SimProcess> sims(4);
    for (auto& sim : sims)
        if (!sim.Start(K11_BIN_DIR)) {
            std::fprintf(stderr, "batch_bench: k11sim did not start\n");
            return 1;
        }
    if (Ctl(dir, { "new", "bench.736" }) != 0) {
        std::fprintf(stderr, "batch_bench: k11ctl new failed\n");
        return 1;
    }
    const double one = Best(dir, sims, 1);
    const double four = Best(dir, sims, 4);
    std::printf("one port\t%.3f s\n", one);
    std::printf("four ports in parallel\t%.3f s\n", four);
    std::printf("ratio\t%.3f (aim <= 1.1)\n", four / one);
    fs::remove_all(dir);
    return 0;
}
