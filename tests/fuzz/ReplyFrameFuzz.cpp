// Feeds arbitrary bytes to the setup protocol as the transmitter's replies:
// each request the program sends is answered with the next piece of the
// input (first byte: low nibble the length, high nibble the delay in 100 ms
// steps). The protocol must end every exchange, never read outside a frame,
// and hand back exactly the length it was asked for when it reports success.
#include <cstdlib>
#include <memory>
#include <vector>

#include "FakeSerialBackend.h"
#include "TestServices.h"
#include "base/ProfileKeys.h"
#include "comm/CSetupProtokoll.h"
#include "comm/CWertZugriff.h"
#include "model/CKonfigParamData.h"

namespace {

struct Replies {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    std::vector<uint8_t> Next(uint32_t& delayMs)
    {
        if (pos >= size)
            return {};
        const uint8_t head = data[pos++];
        delayMs = (head >> 4) * 100u;
        const size_t n = std::min<size_t>(head & 0x0F, size - pos);
        std::vector<uint8_t> reply(data + pos, data + pos + n);
        pos += n;
        return reply;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TestServices env;
    env.profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
    auto line = std::make_shared<FakeLine>(env.clock);
    Replies replies { data, size };
    line->responder = [&](const std::vector<uint8_t>&) {
        uint32_t delay = 0;
        std::vector<uint8_t> reply = replies.Next(delay);
        line->replyDelay = delay;
        return reply;
    };
    CSetupProtokoll protocol(env.services, [line] { return std::make_unique<FakeSerialBackend>(line); });
    if (!protocol.InitCommObject())
        std::abort();

    std::vector<uint8_t> bytes;
    if (protocol.ReceiveBlock("CBlock", 0, 16, bytes) && bytes.size() != 16)
        std::abort();
    protocol.SendBlock("CBlock", 2, { 0x34, 0x12, 0x78, 0x56 });

    CKonfigParamData konfig;
    protocol.ReceiveObject(&konfig);

    CWertZugriff access(&protocol);
    uint16_t w = 0;
    uint32_t l = 0;
    access.ReadWord(64, w);
    access.ReadLong(3, l);
    access.WriteWord(7, 785);

    protocol.SetQuickMode(true);
    protocol.SetQuickAttempts(2);
    if (protocol.ReceiveBlock("CBlock", 64, 6, bytes) && bytes.size() != 6)
        std::abort();
    return 0;
}
