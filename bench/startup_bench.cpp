// Cold start of the desktop program with a file argument up to the first
// painted main window (offscreen), as a ratio to a minimal Qt Widgets program
// that shows an empty QMainWindow, both measured in this run. Each program is
// started alternately several times; the medians are compared.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double RunMs(const std::vector<std::string>& args)
{
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    char tmpl[] = "/tmp/k11-startup-XXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    const std::string dir = tmpl;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    const std::string file = dir + "/bench.736";
    const std::string bin = K11_BIN_DIR;
    if (RunMs({ bin + "/k11ctl", "new", file }) < 0) {
        std::fprintf(stderr, "startup_bench: k11ctl new failed\n");
        return 1;
    }
    const std::string probes = PROBE_DIR;
    std::vector<double> program, minimal;
    // One warm-up of each, so both start from the same file cache.
    RunMs({ probes + "/qt_minimal_probe" });
    RunMs({ probes + "/k11setup_probe", file });
    for (int i = 0; i < 9; ++i) {
        const double m = RunMs({ probes + "/qt_minimal_probe" });
        const double p = RunMs({ probes + "/k11setup_probe", file });
        if (m < 0 || p < 0) {
            std::fprintf(stderr, "startup_bench: a probe failed\n");
            return 1;
        }
        minimal.push_back(m);
        program.push_back(p);
    }
    const double pm = Median(program), mm = Median(minimal);
    std::printf("k11setup start with file to first paint: %.1f ms (median of 9)\n", pm);
    std::printf("empty QMainWindow to first paint:       %.1f ms\n", mm);
    std::printf("ratio: %.2f (aim <= 1.5)\n", pm / mm);
    std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
