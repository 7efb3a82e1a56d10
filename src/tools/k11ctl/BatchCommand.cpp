/*
 * Runs a batch plan of serial transfers in parallel, one thread per row. ParsePlan turns the plan
 * text into rows, and CheckPlan refuses two rows on one device or a file that one row receives
 * while another also reads or writes it. Run starts a RunRow thread per row, each with its own
 * core, profile and message handling, redraws a status line per row every 100 ms from the atomics
 * in RowState and sets the shared cancel flag on an interrupt. After joining the threads it prints
 * a table or JSON, and the exit code tells whether any row did not succeed.
 */
#include "BatchCommand.h"

#include "base/JsonText.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "CtlApp.h"
#include "app/CTransferRun.h"
#include "base/ProfileKeys.h"
#include "base/SafeFile.h"
#include "comm/CComPort.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/CKonfigParamData.h"
#include "model/OrSetup_482_Doc.h"
#include "platform/TermiosSerialBackend.h"

namespace {

// The settings of one row: its port on top, reads of the rest go to the
// run's settings one thread at a time, writes stay with the row (rows never
// change the user's settings, nor each other's).
class RowProfile : public Profile {
public:
    // base and mutex must outlive the profile; the mutex is shared by every row, so reads that
    // reach the run's settings never overlap.
    RowProfile(const Profile& base, std::mutex& mutex)
        : m_base(base)
        , m_mutex(mutex)
    {
    }
    int GetInt(std::string_view section, std::string_view key, int def) const override
    {
        // A value the row wrote wins; it must parse as a whole decimal number, so "12" gives 12
        // while "12a" or an empty text gives def.
        if (const std::string* v = Find(section, key)) {
            char* end = nullptr;
            const long n = std::strtol(v->c_str(), &end, 10);
            return end != v->c_str() && *end == '\0' ? static_cast<int>(n) : def;
        }
        std::lock_guard lock(m_mutex);
        return m_base.GetInt(section, key, def);
    }
    std::string GetString(std::string_view section, std::string_view key, std::string_view def) const override
    {
        if (const std::string* v = Find(section, key))
            return *v;
        std::lock_guard lock(m_mutex);
        return m_base.GetString(section, key, def);
    }
    bool WriteInt(std::string_view section, std::string_view key, int value) override
    {
        return WriteString(section, key, std::to_string(value));
    }
    bool WriteString(std::string_view section, std::string_view key, std::string_view value) override
    {
        // Kept only in this row's map under "section/key"; reports true though nothing reaches the
        // run's settings.
        m_values[Name(section, key)] = std::string(value);
        return true;
    }
    bool Contains(std::string_view section, std::string_view key) const override
    {
        if (Find(section, key))
            return true;
        std::lock_guard lock(m_mutex);
        return m_base.Contains(section, key);
    }
    bool DeleteTree() override { return false; }

private:
    static std::string Name(std::string_view section, std::string_view key)
    {
        return std::string(section) + '/' + std::string(key);
    }
    const std::string* Find(std::string_view section, std::string_view key) const
    {
        auto it = m_values.find(Name(section, key));
        return it == m_values.end() ? nullptr : &it->second;
    }

    const Profile& m_base;
    std::mutex& m_mutex;
    std::map<std::string, std::string> m_values;
};

enum class Phase { kWaiting, kRunning, kSucceeded, kFailed, kCancelled };

// What a row's thread reports to the main thread.
struct RowState {
    // -1 until the transfer reports progress; the live line shows it as 0.
    std::atomic<Phase> phase { Phase::kWaiting };
    std::atomic<int> percent { -1 };
    // Written by the row's thread before its final phase, read after it.
    std::string tag;
    // Every message box text of the row in order, appended by RowInteraction and by RunRow's
    // closing message.
    std::vector<std::string> messages;
    // What the transmitter (send) or the output file (receive) holds after
    // the row: "complete", "incomplete" or "not-written".
    std::string written;
    double seconds = 0.0;
};

// Texts of the language module for the end of a row that did not succeed.
enum : unsigned {
    kSendIncomplete = 23003,
    kSendCompleteCancelled = 23005,
    kDeviceNotWritten = 23006,
    kNoFileWritten = 23007,
};

// The message boxes of one row: kept for the summary, answered as the
// command line answers them; a cancel of the whole batch is requested
// through the transfer's progress and its confirmation is answered yes.
class RowInteraction : public Interaction {
public:
    RowInteraction(RowState& state, const std::atomic<bool>& cancel, bool yes)
        : m_state(state)
        , m_cancel(cancel)
        , m_bYes(yes)
    {
    }
    // Every text is recorded; once the batch is cancelled each box is answered as with the yes
    // option, else as the command line's yes option says.
    int MessageBox(const std::string& text, unsigned type, unsigned /*helpId*/) override
    {
        m_state.messages.push_back(text);
        if (m_cancel.load())
            return ConsoleInteraction::Answer(type, true);
        return ConsoleInteraction::Answer(type, m_bYes);
    }
    void SetProgress(int percent) override { m_state.percent.store(percent); }
    bool CancelRequested() override { return m_cancel.load(); }

private:
    RowState& m_state;
    const std::atomic<bool>& m_cancel;
    bool m_bYes;
};

std::string Trim(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r") + 1 - a);
}

std::vector<std::string> Split(const std::string& line)
{
    // The separator is ';' if the line has one, else ',': "COM1, a.dat" splits into "COM1" and
    // "a.dat", while "x;a,b" gives "x" and "a,b".
    const char sep = line.find(';') != std::string::npos ? ';' : ',';
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find(sep, start);
        // An empty line gives one empty field and a trailing separator a last empty one, so out is
        // never empty, as ParsePlan's f[0] relies on.
        out.push_back(Trim(line.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos)
            return out;
        start = at + 1;
    }
}

// COM1..COM9 as their number, 0 for a device path.
int ComNumber(const std::string& port)
{
    // Only four characters with an all-upper or all-lower COM prefix and a digit 1 to 9 count:
    // "COM3" gives 3, while "COM10", "Com3" and "/dev/ttyUSB0" give 0.
    if (port.size() == 4 && (port.rfind("COM", 0) == 0 || port.rfind("com", 0) == 0) && port[3] >= '1'
        && port[3] <= '9')
        return port[3] - '0';
    return 0;
}

// What every row thread shares: the run's settings behind profileMutex, the string table, the
// clock, the program directory, the yes option and the cancel flag the main thread sets.
struct Shared {
    const Profile& base;
    std::mutex profileMutex;
    StringTable& strings;
    Clock& clock;
    std::string programDir;
    bool yes;
    std::atomic<bool> cancel { false };
};

std::string TagOf(OrSetup_482_Doc* doc)
{
    const CKonfigParamData* k = doc ? doc->GetKonfig() : nullptr;
    return k ? k->GetTagNumber() : std::string();
}

// One row from connecting to the end, on its own application layer.
void RunRow(const BatchRow& row, RowState& state, Shared& shared)
{
    const auto start = std::chrono::steady_clock::now();
    RowProfile profile(shared.base, shared.profileMutex);
    const int com = ComNumber(row.port);
    // The row's port goes into its own profile only: a COMn name as its number, a device path
    // under the port prefix key for number 1; Connect below is called with the same number.
    profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, com ? com : 1);
    if (!com)
        profile.WriteString(prof::kSecProtocol, std::string(prof::kKeyPortPrefix) + "1", row.port);
    RowInteraction ui(state, shared.cancel, shared.yes);
    CServices services { profile, shared.strings, ui, shared.clock, shared.programDir };
    bool ok = false;
    {
        // The core lives only inside this block, so it is destroyed before seconds and the final
        // phase are set.
        CSetupAppCore core(services, TermiosSerialBackend::Factory());
        state.phase.store(Phase::kRunning);
        OrSetup_482_Doc* doc = row.receive ? core.NewDocument() : core.OpenDocument(row.file);
        if (doc && !row.receive)
            state.tag = TagOf(doc);
        std::unique_ptr<CTransferRun> run;
        // Nothing runs when the document is missing, the batch is already cancelled or the
        // connection fails; a send also needs the connection check and the recompute to succeed.
        if (doc && !shared.cancel.load() && core.Connect(com ? com : 1)) {
            if (row.receive)
                run = core.StartReceive(*doc);
            else if (core.CheckConnection() && doc->RecomputeForSend())
                run = core.StartSend(*doc, true);
        }
        DeviceWrite written = DeviceWrite::kNothing;
        if (run) {
            // The transfer is driven step by step on this thread, publishing progress and asking
            // it to cancel once the shared flag is set, until Step returns false.
            while (run->Step()) {
                state.percent.store(run->GetPercent());
                if (shared.cancel.load())
                    run->Cancel();
            }
            ok = run->Succeeded();
            written = run->GetDeviceWrite();
        }
        // A received document is saved only after a successful transfer, and a failed save makes
        // the row fail.
        if (ok && row.receive) {
            state.tag = TagOf(doc);
            ok = doc->OnSaveDocument(row.file);
        }
        // The row ends with what it left behind, as the transfer recorded it.
        if (row.receive) {
            state.written = ok ? "complete" : "not-written";
        } else {
            state.written = written == DeviceWrite::kComplete ? "complete"
                : written == DeviceWrite::kIncomplete         ? "incomplete"
                                                              : "not-written";
        }
        if (!ok) {
            // For a row that did not succeed, the closing text states what was left behind: for a
            // receive that no file was written, for a send whether the device holds a complete, an
            // incomplete or no write.
            const std::string last = services.LoadResString(row.receive ? kNoFileWritten
                    : written == DeviceWrite::kComplete                 ? kSendCompleteCancelled
                    : written == DeviceWrite::kIncomplete               ? kSendIncomplete
                                                                        : kDeviceNotWritten);
            if (state.messages.empty() || state.messages.back() != last)
                state.messages.push_back(last);
        }
    }
    state.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A row that did not succeed while the batch is cancelled counts as cancelled, not failed.
    state.phase.store(ok ? Phase::kSucceeded : shared.cancel.load() ? Phase::kCancelled : Phase::kFailed);
}

const char* PhaseText(Phase p)
{
    switch (p) {
    case Phase::kWaiting:
        return "waiting";
    case Phase::kRunning:
        return "running";
    case Phase::kSucceeded:
        return "ok";
    case Phase::kFailed:
        return "failed";
    case Phase::kCancelled:
        return "cancelled";
    }
    return "";
}

// The row's last message, on one line; for a row that did not succeed the
// cause before it too, since the last one states what the row left behind.
std::string LastMessage(const RowState& s)
{
    if (s.messages.empty())
        return {};
    std::string m = s.messages.back();
    // For a row that did not succeed with messages "port busy" and "no file written", the line
    // reads "port busy no file written".
    if (s.messages.size() >= 2 && s.phase.load() != Phase::kSucceeded)
        m = s.messages[s.messages.size() - 2] + " " + m;
    // Line breaks and tabs become spaces so the message stays on one table or status line.
    for (char& c : m)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return Trim(m);
}

} // namespace

BatchCommand::BatchCommand(CtlApp& app)
    : m_app(app)
{
    ConsoleInteraction::InstallInterruptHandler();
}

bool BatchCommand::ParsePlan(const std::string& text, std::vector<BatchRow>& rows, std::string& error)
{
    rows.clear();
    std::size_t pos = 0;
    // pos may reach text.size() so a last line without a newline is still read; an empty text
    // gives one empty line and then the no-rows error.
    for (int line = 1; pos <= text.size(); ++line) {
        const std::size_t end = text.find('\n', pos);
        const std::string raw
            = Trim(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? text.size() + 1 : end + 1;
        // Blank lines and lines starting with '#' are skipped but still counted, so line numbers
        // in errors match the file.
        if (raw.empty() || raw[0] == '#')
            continue;
        const std::vector<std::string> f = Split(raw);
        std::string first = f[0];
        for (char& c : first)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A first row whose port field is "port" in any letter case is taken as a header and
        // skipped; after a row has been taken it is an ordinary row.
        if (rows.empty() && first == "port")
            continue;
        BatchRow row;
        row.line = line;
        row.port = f[0];
        if (f.size() == 2) {
            row.file = f[1];
        } else if (f.size() == 3 && f[1] == "receive") {
            row.receive = true;
            row.file = f[2];
        } else {
            error = "line " + std::to_string(line) + ": expected PORT;FILE or PORT;receive;FILE";
            return false;
        }
        if (row.port.empty() || row.file.empty()) {
            error = "line " + std::to_string(line) + ": empty port or file";
            return false;
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        error = "the plan has no rows";
        return false;
    }
    return true;
}

std::string BatchCommand::RealName(const std::string& path)
{
    std::string target;
    int err = 0;
    // The path's links are followed through SafeFile first; if that fails the path is used as
    // given.
    if (!SafeFile::ResolveTarget(path, target, err))
        target = path;
    auto real = [](const std::string& p, std::string& out) {
        char buf[PATH_MAX];
        if (!::realpath(p.c_str(), buf))
            return false;
        out = buf;
        return true;
    };
    std::string name;
    // realpath needs an existing path, so for a file not yet created the folder is resolved and
    // the last name appended: "out/new.dat" with out at /data/out gives "/data/out/new.dat".
    if (real(target, name))
        return name;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string last = slash == std::string::npos ? target : target.substr(slash + 1);
    // If the folder cannot be resolved either, the followed target is returned unchanged.
    if (!real(folder, name))
        return target;
    return (name == "/" ? name : name + "/") + last;
}

bool BatchCommand::CheckPlan(const std::vector<BatchRow>& rows, const Profile& profile, std::string& error)
{
    std::map<std::string, const BatchRow*> ports, outputs, inputs;
    for (const BatchRow& r : rows) {
        const int com = ComNumber(r.port);
        // COMn is mapped through the settings to its device path (index n-1), then both names are
        // made real so two spellings of one device or file collide.
        const std::string port = RealName(com ? CComPort::DevicePath(profile, com - 1) : r.port);
        const std::string file = RealName(r.file);
        const std::string at = "line " + std::to_string(r.line) + ": ";
        // Two rows on the same resolved device are refused, naming the earlier row's line.
        if (auto [it, added] = ports.emplace(port, &r); !added) {
            error = at + "port " + r.port + " is the port of line " + std::to_string(it->second->line) + " ("
                + port + ")";
            return false;
        }
        // A received file must not be any other row's output or input, and a sent file must not be
        // an earlier receive's output; since rows are checked in order, a send listed before a
        // receive of the same file is caught when the receive comes.
        if (r.receive) {
            const auto twice = outputs.find(file);
            const auto read = inputs.find(file);
            if (twice != outputs.end() || read != inputs.end()) {
                error = at + r.file + " is also the file of line "
                    + std::to_string((twice != outputs.end() ? twice : read)->second->line) + " (" + file
                    + ")";
                return false;
            }
            outputs.emplace(file, &r);
        } else if (const auto written = outputs.find(file); written != outputs.end()) {
            error = at + r.file + " is also the file of line " + std::to_string(written->second->line) + " ("
                + file + ")";
            return false;
        } else {
            inputs.emplace(file, &r);
        }
    }
    return true;
}

int BatchCommand::Run()
{
    const CtlOptions& o = m_app.Options();
    std::vector<uint8_t> data;
    int err = 0;
    // The plan is read through SafeFile with a limit of 1 << 20 bytes.
    if (!SafeFile::Read(o.args[0], 1 << 20, data, err))
        return CtlApp::Usage(o.args[0] + ": " + SafeFile::Reason(err));
    std::vector<BatchRow> rows;
    std::string error;
    if (!ParsePlan(std::string(data.begin(), data.end()), rows, error))
        return CtlApp::Usage(o.args[0] + ": " + error);
    CServices& s = m_app.Services();
    if (!CheckPlan(rows, s.profile, error))
        return CtlApp::Usage(o.args[0] + ": " + error);

    // shared, rows and states stay in this frame until every thread is joined below, as the
    // references handed to the threads require.
    Shared shared { s.profile, {}, s.strings, s.clock, s.programDir, o.yes };
    std::vector<std::unique_ptr<RowState>> states;
    std::vector<std::thread> threads;
    for (const BatchRow& r : rows) {
        // Each RowState lives on the heap, as it holds atomics and must not move when the vector
        // grows.
        states.push_back(std::make_unique<RowState>());
        threads.emplace_back(RunRow, std::cref(r), std::ref(*states.back()), std::ref(shared));
    }

    // Live lines: redrawn in place on a terminal, else a line per change.
    const bool tty = ::isatty(STDERR_FILENO);
    std::size_t width = 4;
    for (const BatchRow& r : rows)
        width = std::max(width, r.port.size());
    std::vector<std::string> shownLines(rows.size());
    auto lineOf = [&](std::size_t i) {
        const RowState& st = *states[i];
        const Phase p = st.phase.load();
        char buf[64];
        if (p == Phase::kRunning)
            std::snprintf(buf, sizeof buf, "%3d %%", std::max(0, st.percent.load()));
        std::string l = rows[i].port + std::string(width - rows[i].port.size() + 2, ' ')
            + (rows[i].receive ? "receive " : "send ") + rows[i].file + "  "
            + (p == Phase::kRunning ? std::string(buf) : PhaseText(p));
        if (p == Phase::kFailed || p == Phase::kCancelled)
            l += ": " + LastMessage(st);
        return l;
    };
    bool first = true;
    for (;;) {
        // An interrupt only sets the cancel flag; rows see it through their interaction and the
        // step loop and wind down on their own.
        if (ConsoleInteraction::Interrupted())
            shared.cancel.store(true);
        bool done = true;
        for (const auto& st : states) {
            const Phase p = st->phase.load();
            done = done && p != Phase::kWaiting && p != Phase::kRunning;
        }
        // On a terminal the cursor moves up one line per row to overwrite the block drawn last
        // time; the first pass draws it fresh.
        if (tty && !first)
            std::fprintf(stderr, "\033[%zuA", rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::string l = lineOf(i);
            if (!tty) {
                // A line per change, and per ten per cent.
                const std::size_t cut = l.rfind('%');
                std::string key = l;
                // A running row is keyed by its tens of percent, so 37 % and 39 % share the key
                // "3" and print once; other states are keyed by the whole line.
                if (cut != std::string::npos && states[i]->phase.load() == Phase::kRunning)
                    key = std::to_string(std::max(0, states[i]->percent.load()) / 10);
                if (key == shownLines[i])
                    continue;
                shownLines[i] = key;
                std::fprintf(stderr, "%s\n", l.c_str());
            } else {
                std::fprintf(stderr, "\r\033[K%s\n", l.c_str());
            }
        }
        std::fflush(stderr);
        first = false;
        // done was taken before drawing, so one more pass shows the final states of all rows
        // before the threads are joined.
        if (done)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (std::thread& t : threads)
        t.join();

    int failed = 0;
    for (const auto& st : states)
        failed += st->phase.load() != Phase::kSucceeded;
    if (o.json) {
        JsonList list('[', 0);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RowState& st = *states[i];
            char secs[32];
            std::snprintf(secs, sizeof secs, "%.2f", st.seconds);
            JsonList messages('[');
            for (const std::string& m : st.messages)
                messages.Add(JsonString(m));
            list.Add(JsonObject()
                         .Int("line", rows[i].line)
                         .Str("port", rows[i].port)
                         .Str("action", rows[i].receive ? "receive" : "send")
                         .Str("file", rows[i].file)
                         .Str("tag", st.tag)
                         .Str("result", PhaseText(st.phase.load()))
                         .Str("written", st.written)
                         .Add("seconds", secs)
                         .Add("messages", messages.Text())
                         .Text());
        }
        const std::string out = JsonObject()
                                    .Add("rows", list.Text(true))
                                    .Int("succeeded", static_cast<long long>(rows.size()) - failed)
                                    .Int("failed", failed)
                                    .Text()
            + "\n";
        std::fputs(out.c_str(), stdout);
    } else {
        std::size_t tagWidth = 3;
        for (const auto& st : states)
            tagWidth = std::max(tagWidth, st->tag.size());
        // Columns are padded to the widest port and tag, and a row that succeeded shows no
        // message.
        std::printf("%-*s  %-*s  %-9s  %7s  %s\n", static_cast<int>(width), "Port",
            static_cast<int>(tagWidth), "Tag", "Result", "Seconds", "Message");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RowState& st = *states[i];
            const Phase p = st.phase.load();
            std::printf("%-*s  %-*s  %-9s  %7.1f  %s\n", static_cast<int>(width), rows[i].port.c_str(),
                static_cast<int>(tagWidth), st.tag.c_str(), PhaseText(p), st.seconds,
                p == Phase::kSucceeded ? "" : LastMessage(st).c_str());
        }
    }
    std::fflush(stdout);
    return failed ? kExitFailed : kExitOk;
}
