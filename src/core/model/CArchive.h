#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/COrvaObj.h"

struct CServices;

// Thrown only while reading an archive; the document reports it.
class CArchiveException : public std::exception {
public:
    enum Cause {
        endOfFile, // premature end of data
        badClass, // unknown class name or an object of the wrong class
        badSchema, // schema number other than the class's own
        badIndex, // a reference to nothing
        badFormat, // implausible count or length, nesting too deep
        rejected, // an object refused the data and has explained why
    };
    explicit CArchiveException(Cause cause)
        : m_cause(cause)
    {
    }
    Cause GetCause() const { return m_cause; }
    const char* what() const noexcept override { return "archive"; }

private:
    Cause m_cause;
};

// Little-endian archive stream of setup files, in memory. Objects are written
// and read as references with one numbering shared by classes and objects.
// While loading the archive owns every object it creates until a caller takes
// it with Detach; the rest is deleted with the archive.
class CArchive {
public:
    // An archive for storing.
    CArchive();
    // An archive for loading the given bytes.
    explicit CArchive(std::vector<uint8_t> data);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_bStoring; }
    bool IsLoading() const { return !m_bStoring; }

    // Context for objects that show messages or read settings while serialized.
    void SetServices(const CServices* services) { m_pServices = services; }
    const CServices* GetServices() const { return m_pServices; }
    void SetSecondBrand(bool second) { m_bSecondBrand = second; }
    bool IsSecondBrand() const { return m_bSecondBrand; }
    // The file the archive is written to or read from (may be empty).
    void SetFilePath(std::string path) { m_path = std::move(path); }
    const std::string& GetFilePath() const { return m_path; }

    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteDWord(uint32_t v);
    void WriteCount(uint32_t v);
    // Raw Windows-1252 bytes with the length prefix.
    void WriteString(std::string_view bytes);
    void WriteBytes(const void* p, std::size_t n);
    void WriteObject(const COrvaObj* obj);

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDWord();
    uint32_t ReadCount();
    std::string ReadString();
    void ReadBytes(void* p, std::size_t n);
    // Reads a reference; expected null accepts any class. The object stays
    // owned by the archive.
    COrvaObj* ReadObject(const CClassDescriptor* expected);
    // Takes over an object created by this archive; null when it was never
    // created here or was taken already.
    std::unique_ptr<COrvaObj> Detach(COrvaObj* obj);

    // Reads or writes n raw bytes.
    void SerializeBytes(void* p, std::size_t n);

    // Fails the read unless count items of at least minBytes each can follow.
    void CheckCount(uint64_t count, std::size_t minBytes) const;
    std::size_t Remaining() const { return m_data.size() - m_pos; }
    const std::vector<uint8_t>& Data() const { return m_data; }

private:
    struct LoadEntry {
        const CClassDescriptor* cls;
        COrvaObj* obj;
    };
    void Need(std::size_t n) const;
    const CClassDescriptor* ReadClassRef(uint32_t number);

    bool m_bStoring;
    std::vector<uint8_t> m_data;
    std::size_t m_pos = 0;
    const CServices* m_pServices = nullptr;
    bool m_bSecondBrand = false;
    std::string m_path;

    uint32_t m_nCount = 0;
    std::unordered_map<const void*, uint32_t> m_storeMap;
    std::vector<LoadEntry> m_loadTable;
    std::vector<std::unique_ptr<COrvaObj>> m_pool;
    int m_nDepth = 0;
};
