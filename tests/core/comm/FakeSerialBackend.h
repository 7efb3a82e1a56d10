/*
 * Test doubles for the serial layer: a FakeLine that tests script and inspect, a FakeSerialBackend
 * that a port owns and that acts on that shared line, and a FakeDevice that answers frames from a
 * 256-word memory. A write is recorded and, when a responder is set, its non-empty reply is queued
 * to arrive replyDelay ms later on the shared clock. Reads hand out only bytes whose arrival tick
 * has passed, so a polling port sees replies exactly when the fake clock allows. Failure flags
 * make their calls fail and leave an errno value for LastError.
 */
#pragma once

#include <cerrno>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "comm/SerialBackend.h"
#include "comm/SetupFrame.h"

// What a test sees of the line: what was written, what arrives and when,
// and which calls fail. Shared between the test and the backend the port owns.
struct FakeLine {
    explicit FakeLine(const Clock& c)
        : clock(c)
    {
    }

    // Held by reference, so the clock must outlive the line.
    const Clock& clock;
    std::string openedPath;
    bool open = false;
    bool failOpen = false;
    bool failSetLine = false;
    bool failRestore = false;
    bool failDTR = false;
    bool failRead = false;
    bool failWrite = false;
    // True after a successful Restore, false again after a failed one.
    bool restored = false;
    bool dtr = false;
    // Starts high so a test can see a port lower it.
    bool rts = true;
    SerialLine line {};
    std::vector<std::vector<uint8_t>> writes;
    int reads = 0;
    int discards = 0;
    // Reported once: TakeLineErrors returns it and clears it.
    uint32_t lineErrors = 0;
    // Bytes that become readable at a tick count.
    std::multimap<uint32_t, std::vector<uint8_t>> arrivals;
    // Answers each write; the reply arrives `replyDelay` ms later.
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> responder;
    uint32_t replyDelay = 0;

    void Arrive(std::vector<uint8_t> bytes, uint32_t afterMs = 0)
    {
        // Equal ticks keep insertion order in the multimap, so bytes come out in the order they
        // were queued.
        arrivals.emplace(clock.TickCount() + afterMs, std::move(bytes));
    }
};

class FakeSerialBackend : public SerialBackend {
public:
    explicit FakeSerialBackend(std::shared_ptr<FakeLine> line)
        : m_line(std::move(line))
    {
    }

    bool Open(const std::string& path) override
    {
        m_line->openedPath = path;
        if (m_line->failOpen)
            return Fail(EBUSY);
        m_line->open = true;
        return true;
    }
    bool IsOpen() const override { return m_line->open; }
    bool SetLine(const SerialLine& line) override
    {
        if (m_line->failSetLine)
            return Fail(EINVAL);
        m_line->line = line;
        return true;
    }
    bool Restore() override
    {
        m_line->restored = !m_line->failRestore;
        // restored records the outcome; a failure leaves EIO for LastError.
        return m_line->restored || Fail(EIO);
    }
    void Close() override { m_line->open = false; }
    bool SetDTR(bool on) override
    {
        if (m_line->failDTR)
            return Fail(EIO);
        m_line->dtr = on;
        return true;
    }
    bool SetRTS(bool on) override
    {
        m_line->rts = on;
        return true;
    }
    bool SetBreak(bool) override { return true; }
    bool Write(const uint8_t* data, int count, uint32_t) override
    {
        std::vector<uint8_t> bytes(data, data + count);
        // A failing write is not added to writes and gets no reply.
        if (m_line->failWrite)
            return Fail(EIO);
        m_line->writes.push_back(bytes);
        if (m_line->responder) {
            auto reply = m_line->responder(bytes);
            // An empty reply means no answer at all.
            if (!reply.empty())
                m_line->Arrive(std::move(reply), m_line->replyDelay);
        }
        return true;
    }
    bool Drain(uint32_t) override { return true; }
    int Read(uint8_t* dest, int max) override
    {
        ++m_line->reads;
        // Failing reads still count in reads.
        if (m_line->failRead)
            return Fail(EIO), -1;
        int n = 0;
        auto now = m_line->clock.TickCount();
        // Takes due arrivals oldest tick first; when max is reached an arrival is split and its
        // rest keeps its tick for the next call.
        while (!m_line->arrivals.empty() && m_line->arrivals.begin()->first <= now && n < max) {
            auto& bytes = m_line->arrivals.begin()->second;
            while (!bytes.empty() && n < max) {
                dest[n++] = bytes.front();
                bytes.erase(bytes.begin());
            }
            if (bytes.empty())
                m_line->arrivals.erase(m_line->arrivals.begin());
        }
        return n;
    }
    void DiscardInput() override
    {
        ++m_line->discards;
        auto now = m_line->clock.TickCount();
        for (auto it = m_line->arrivals.begin(); it != m_line->arrivals.end();)
            it = it->first <= now ? m_line->arrivals.erase(it) : std::next(it);
    }
    uint32_t TakeLineErrors() override
    {
        uint32_t e = m_line->lineErrors;
        m_line->lineErrors = 0;
        return e;
    }
    int LastError() const override { return m_error; }

private:
    bool Fail(int e)
    {
        m_error = e;
        return false;
    }
    std::shared_ptr<FakeLine> m_line;
    int m_error = 0;
};

// A transmitter behind the fake line: 256 words, correct replies, and a
// number of replies with a wrong check byte per address.
struct FakeDevice {
    uint16_t mem[256] {};
    std::map<int, int> badCheck;
    bool silent = false;

    std::vector<uint8_t> operator()(const std::vector<uint8_t>& req)
    {
        // A silent device, or a frame of another length, gets no answer.
        if (silent || req.size() != 5)
            return {};
        SetupFrame f;
        std::copy(req.begin(), req.end(), f.bytes.begin());
        SetupFrame reply = f;
        // A read is answered with the stored word; any other function stores the data and is
        // echoed unchanged.
        if (f.Function() == SetupFrame::kRead)
            reply = SetupFrame::Make(SetupFrame::kRead, f.Address(), mem[f.Address()]);
        else
            mem[f.Address()] = f.Data();
        // Inverting the check byte spoils this reply and uses up one of the bad replies counted
        // for the address.
        if (badCheck[f.Address()] > 0) {
            --badCheck[f.Address()];
            reply.bytes[4] ^= 0xFF;
        }
        return { reply.bytes.begin(), reply.bytes.end() };
    }
};
