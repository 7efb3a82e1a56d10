/*
 * Parses the options, starts the simulator server and prints its pseudo-terminal path, flushed at
 * once so a reader of stdout can open it, then serves; exit code 2 means bad options, 1 a failure.
 */
#include <cstdio>
#include <string>

#include "SimOptions.h"
#include "SimServer.h"

int main(int argc, char** argv)
{
    SimOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "k11sim: %s\n%s", error.c_str(), SimOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(SimOptions::Usage(), stdout);
        return 0;
    }
    SimServer server(options);
    if (!server.Start(error)) {
        std::fprintf(stderr, "k11sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", server.Path().c_str());
    std::fflush(stdout);
    return server.Run() ? 0 : 1;
}
