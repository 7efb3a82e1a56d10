#pragma once

#include <string>
#include <vector>

#include "comm/SerialPortInfo.h"

struct CServices;

// The language module's texts about serial ports: what is wrong with a port
// and what helps. port names it as messages do, e.g. "COM1: (/dev/ttyUSB0)".
namespace PortText {

// A port that cannot be opened: missing (with the adapters present), no
// permission (the group the user lacks and the command that helps), busy
// (the processes that hold it, the remedy for known services), otherwise
// the system's reason.
std::string Fault(const CServices& services, const std::string& port, const PortFault& fault);
// The port opened but nothing answers: cable, supply and port hints, and
// the known services that have the port open as well.
std::string NoAnswer(
    const CServices& services, const std::string& port, const std::vector<PortHolder>& others);
// "name (Prozess 1234)", comma separated.
std::string HolderList(const CServices& services, const std::vector<PortHolder>& holders);
// The remedy for a service known to hold serial ports; empty for others.
std::string ServiceRemedy(const CServices& services, const std::string& processName);
// "maker model (serial)" as far as known; the device path when nothing is.
std::string AdapterName(const SerialAdapter& adapter);
// Puts the arguments in place of the placeholders (%s or %1, %2...) in one
// pass: an argument is never read as a placeholder.
std::string Fill(const std::string& text, const std::vector<std::string>& args);

} // namespace PortText
