#pragma once

#include <string>
#include <vector>

// A fault that hits the replies at one word address a given number of times.
struct SimFault {
    int address = 0;
    int count = 1;
};

// Command line of the simulated transmitter.
struct SimOptions {
    std::string link;
    std::string logFile;
    std::string memoryIn;
    std::string memoryOut;
    double temperature = 23.0;
    double swing = 0.5;
    double period = 120.0;
    double serviceOhm = 402.0;
    double serviceMilliVolt = 100.0;
    double checkOhm = 20.0;
    double checkMilliVolt = 50.0;
    double inputErrorPercent = 0.0;
    double outputErrorUa = 0.0;
    long faultAfter = 0;
    bool refuse = false;
    bool silent = false;
    bool sensorBreak = false;
    int delayMs = 0;
    std::vector<SimFault> badCheck;
    std::vector<SimFault> drop;
    bool help = false;

    // False with a message in `error` when the command line is not usable.
    bool Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};
