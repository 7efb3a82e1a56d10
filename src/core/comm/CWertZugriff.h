#pragma once

#include <cstdint>
#include <memory>

class COrvaObj;
class CLongObj;
class CSetupProtokoll;
class CWordObj;

// Front end for single words and longs at a transmitter address, over a
// connected protocol. Keeps the protocol's messages off while it exists.
class CWertZugriff {
public:
    explicit CWertZugriff(CSetupProtokoll* protocol);
    virtual ~CWertZugriff();
    CWertZugriff(const CWertZugriff&) = delete;
    CWertZugriff& operator=(const CWertZugriff&) = delete;

    virtual bool WriteWord(uint8_t address, uint16_t value);
    virtual bool ReadWord(uint8_t address, uint16_t& value);
    // A long is two words, the low word first; none starts at the last
    // address, whose second word would wrap onto word 0.
    static constexpr uint8_t kLastWord = 255;
    virtual bool WriteLong(uint8_t address, uint32_t value);
    virtual bool ReadLong(uint8_t address, uint32_t& value);
    virtual bool SendObject(COrvaObj* obj);
    virtual bool ReceiveObject(COrvaObj* obj);
    // Forgets a protocol object that is gone: every operation fails from now on.
    void Detach() { m_pProtocol = nullptr; }
    // Works on protocol from now on (a connection made again), its messages off.
    void Attach(CSetupProtokoll* protocol);

private:
    CSetupProtokoll* m_pProtocol;
    std::unique_ptr<CWordObj> m_pWord;
    std::unique_ptr<CLongObj> m_pLong;
};
