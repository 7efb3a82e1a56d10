/*
 * Runs the connection check for one device path without touching the real settings or showing
 * anything. It builds a throwaway connection whose only port, COM1, is that path, kept in an
 * in-memory profile with an interaction that answers every prompt itself. It then walks the steps
 * found, access, exclusive, answer and identified in that order. The first failing step ends the
 * run through one helper that marks every earlier step passed, that step failed and the rest not
 * run, and attaches advice. A full pass marks every step passed and names the device, and Report
 * turns any Outcome into lines built from the same step and result texts.
 */
#include "app/CPortCheck.h"

#include "base/Brand.h"
#include "base/Interaction.h"
#include "base/MemProfile.h"
#include "base/ProfileKeys.h"
#include "comm/CComPort.h"
#include "comm/CSetupProtokoll.h"
#include "comm/PortFaultText.h"
#include "model/CTagNrKopf.h"
#include "model/CWordObj.h"
#include "model/TransmitterWords.h"

namespace {

// Resource string ids loaded through the services. The step names take consecutive ids starting at
// IDS_STEP_FIRST, one for each Step value in order.
enum : unsigned {
    IDS_REFUSED_1 = 21582,
    IDS_REFUSED_2 = 21583,
    IDS_NO_TAG = 21590,
    IDS_NOT_OURS = 24616,
    IDS_STEP_FIRST = 24620,
    IDS_PASSED = 24625,
    IDS_FAILED = 24626,
    IDS_NOT_RUN = 24627,
    IDS_TITLE = 24629,
    IDS_ALL_PASSED = 24630,
    IDS_FAILED_AT = 24631,
    IDS_DEVICE = 24632,
};

// The check's own connection shows nothing; its outcome says it all.
class QuietInteraction : public Interaction {
public:
    // It is silent from construction on, so the check's connection never waits on a user, and
    // every message box returns IDOK.
    QuietInteraction() { SetSilent(true); }
    int MessageBox(const std::string&, unsigned, unsigned) override { return IDOK; }
};

// Reads one word at address through a fresh CWordObj. value is written only when the receive
// succeeds, which is why callers set it to 0 first.
bool ReadWord(CSetupProtokoll& p, uint8_t address, uint16_t& value)
{
    CWordObj word;
    word.SetStartAddress(address);
    if (!p.ReceiveObject(&word))
        return false;
    value = word.GetValue();
    return true;
}

} // namespace

CPortCheck::CPortCheck(CServices& services, SerialBackendFactory factory, const SerialPortSystem& system)
    : m_services(services)
    , m_factory(std::move(factory))
    , m_system(system)
{
}

const char* CPortCheck::StepKey(int step)
{
    // The keys follow the Step order. Any index outside 0..kStepCount-1, such as the failedStep of
    // -1 on a passed outcome, yields an empty string.
    static const char* const keys[kStepCount] = { "found", "access", "exclusive", "answer", "identified" };
    return step >= 0 && step < kStepCount ? keys[step] : "";
}

const char* CPortCheck::ResultKey(Result result)
{
    // Any result that is neither passed nor failed maps to "not-run".
    return result == Result::kPassed ? "passed" : result == Result::kFailed ? "failed" : "not-run";
}

std::string CPortCheck::StepName(int step) const
{
    // Relies on the step texts sitting at consecutive ids: step 3 (kAnswer) loads IDS_STEP_FIRST +
    // 3. There is no range check, so pass only a valid Step.
    return m_services.LoadResString(IDS_STEP_FIRST + static_cast<unsigned>(step));
}

std::string CPortCheck::ResultText(Result result) const
{
    return m_services.LoadResString(result == Result::kPassed ? IDS_PASSED
            : result == Result::kFailed                       ? IDS_FAILED
                                                              : IDS_NOT_RUN);
}

CPortCheck::Outcome CPortCheck::Run(const std::string& path, const std::string& port) const
{
    Outcome out;
    out.port = port;
    // Marks every step before step passed and step itself failed, leaving later steps kNotRun from
    // Outcome's defaults. For example, fail(kAnswer, ...) gives passed, passed, passed, failed,
    // not run, with failedStep 3. It returns the filled outcome so that each early return can use
    // it directly.
    auto fail = [&out](int step, std::string advice) {
        for (int i = 0; i < step; ++i)
            out.results[i] = Result::kPassed;
        out.results[step] = Result::kFailed;
        out.failedStep = step;
        out.advice = std::move(advice);
        return out;
    };

    // The check's connection sees the path as COM1 of settings of its own.
    MemProfile profile;
    // COM number 1 selects key Port1, which holds the path, so the check's protocol opens exactly
    // this device.
    profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
    profile.WriteString(prof::kSecProtocol, std::string(prof::kKeyPortPrefix) + "1", path);
    QuietInteraction quiet;
    // The local services swap in the memory profile and the quiet interaction but share the real
    // strings, clock and program directory.
    CServices local { profile, m_services.strings, quiet, m_services.clock, m_services.programDir };
    CSetupProtokoll protocol(local, m_factory);
    protocol.SetShowMessages(false);
    // A failed init is traced to a step through the port's open fault. A missing device fails
    // found, a busy one fails exclusive, and anything else fails access, including a port that
    // opened but whose line could not be set up.
    if (!protocol.InitCommObject()) {
        PortFault fault;
        if (const CComPort* p = protocol.GetPort())
            fault = p->GetOpenFault();
        if (fault.kind == PortFault::Kind::kNone) {
            // Opened, but the line could not be set up: not a serial port.
            fault.kind = PortFault::Kind::kOther;
            // The port's last error becomes the fault's error for the advice text; without a port
            // object it is 0.
            fault.error = protocol.GetPort() ? protocol.GetPort()->GetLastError() : 0;
        }
        const int step = fault.kind == PortFault::Kind::kMissing ? kFound
            : fault.kind == PortFault::Kind::kBusy               ? kExclusive
                                                                 : kAccess;
        return fail(step, PortText::Fault(m_services, port, fault));
    }
    protocol.SetQuickMode(true);
    // The status word is the first exchange. When it gets no answer, answer fails, and the advice
    // names the processes the system reports as having this path open.
    uint16_t word0 = 0;
    if (!ReadWord(protocol, tw::kWordStatus, word0))
        return fail(kAnswer, PortText::NoAnswer(m_services, port, m_system.Holders(path)));
    uint16_t code = 0;
    CTagNrKopf tag;
    tag.SetReadEnable(true);
    // Identification needs the device code word, a non-zero code and the tag header, read in that
    // order and stopping at the first miss. Any miss fails identified with the not-ours text.
    if (!ReadWord(protocol, tw::kWordDeviceCode, code) || code == 0 || !protocol.ReceiveObject(&tag))
        return fail(kIdentified, m_services.LoadResString(IDS_NOT_OURS));
    // A refused bit in either the status word or the device code fails identified with a two-line
    // refusal text, even though the device answered.
    if ((word0 & tw::kBitRefused) || (code & tw::kBitRefused))
        return fail(kIdentified,
            m_services.LoadResString(IDS_REFUSED_1) + "\n" + m_services.LoadResString(IDS_REFUSED_2));
    std::string text = tag.GetTag();
    // A tag that is blank after trailing spaces are trimmed is replaced by the no-tag text.
    if (CTagNrKopf::TrimRight(text).empty())
        text = m_services.LoadResString(IDS_NO_TAG);
    // Only a full pass gets here: every step is passed and failedStep stays -1, so Passed() is
    // true.
    for (Result& r : out.results)
        r = Result::kPassed;
    // The device line is filled with the product title, chosen by the language of the string
    // table, and the trimmed tag.
    out.device = PortText::Fill(m_services.LoadResString(IDS_DEVICE),
        { ProductTitle(IsForeignLanguage(m_services.strings)), CTagNrKopf::TrimRight(text) });
    return out;
}

std::string CPortCheck::Report(const Outcome& o) const
{
    // The title names the port, and one indented line per step with its result text follows it.
    std::string text = PortText::Fill(m_services.LoadResString(IDS_TITLE), { o.port }) + "\n";
    for (int i = 0; i < kStepCount; ++i)
        text += "  " + StepName(i) + ": " + ResultText(o.results[i]) + "\n";
    // A passed outcome ends with the device line; a failed one ends with the failed step's name
    // and then the advice.
    if (o.Passed())
        return text + PortText::Fill(m_services.LoadResString(IDS_ALL_PASSED), { o.device });
    return text + PortText::Fill(m_services.LoadResString(IDS_FAILED_AT), { StepName(o.failedStep) }) + "\n"
        + o.advice;
}
