/*
 * Writes setup objects into a little-endian byte vector and reads them back. Counts and strings
 * use length prefixes that grow with the value. Objects travel as references: storing numbers each
 * new class and each new object from one counter, so a second write of the same object emits only
 * its number. Loading rebuilds the same numbering in a table, checks every read against the
 * remaining bytes, and throws CArchiveException on any bad data. Loaded objects stay in the pool
 * until Detach hands them out.
 */
#include "model/CArchive.h"

#include <cstring>

#include "model/CClassRegistry.h"

namespace {
// Objects may refer to objects that refer to objects; a file cannot need more.
constexpr int kMaxDepth = 16;
// Tag words: 0 is a null reference, 0xFFFF introduces a class by name, a set top bit marks a class
// number, and 0x7FFF escapes to a 32-bit number whose top bit marks a class.
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000;
constexpr std::size_t kMaxClassName = 64;
} // namespace

CArchive::CArchive()
    : m_bStoring(true)
{
}

CArchive::CArchive(std::vector<uint8_t> data)
    : m_bStoring(false)
    , m_data(std::move(data))
{
    // Slot 0 is a placeholder, so load numbers line up with store numbers, which start at 1
    // through ++m_nCount.
    m_loadTable.push_back({ nullptr, nullptr });
}

CArchive::~CArchive() = default;

void CArchive::WriteByte(uint8_t v)
{
    m_data.push_back(v);
}

// Low byte first: 0x1234 is stored as 34 12.
void CArchive::WriteWord(uint16_t v)
{
    m_data.push_back(static_cast<uint8_t>(v));
    m_data.push_back(static_cast<uint8_t>(v >> 8));
}

void CArchive::WriteDWord(uint32_t v)
{
    WriteWord(static_cast<uint16_t>(v));
    WriteWord(static_cast<uint16_t>(v >> 16));
}

// 0xFFFF itself is the escape word, so it and anything larger take six bytes; 70000 becomes FF FF
// 70 11 01 00.
void CArchive::WriteCount(uint32_t v)
{
    if (v < 0xFFFF) {
        WriteWord(static_cast<uint16_t>(v));
    } else {
        WriteWord(0xFFFF);
        WriteDWord(v);
    }
}

// Lengths up to 254 take one byte, up to 0xFFFD take FF plus a word, and longer ones take FF FF FF
// plus a dword; a 300-byte string starts FF 2C 01.
void CArchive::WriteString(std::string_view bytes)
{
    std::size_t n = bytes.size();
    if (n < 255) {
        WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(static_cast<uint32_t>(n));
    }
    WriteBytes(bytes.data(), n);
}

void CArchive::WriteBytes(const void* p, std::size_t n)
{
    auto b = static_cast<const uint8_t*>(p);
    m_data.insert(m_data.end(), b, b + n);
}

void CArchive::WriteObject(const COrvaObj* obj)
{
    if (!obj) {
        WriteWord(kNullTag);
        return;
    }
    auto known = m_storeMap.find(obj);
    if (known != m_storeMap.end()) {
        // Numbers below 0x7FFF fit in the tag word; larger ones need the escape followed by a
        // dword.
        if (known->second < kBigTag) {
            WriteWord(static_cast<uint16_t>(known->second));
        } else {
            WriteWord(kBigTag);
            WriteDWord(known->second);
        }
        return;
    }
    const CClassDescriptor& cls = obj->GetClassDescriptor();
    auto clsIt = m_storeMap.find(&cls);
    if (clsIt != m_storeMap.end()) {
        if (clsIt->second < kBigTag) {
            // A known class is written as its number with the top bit set, so class number 3
            // becomes 0x8003.
            WriteWord(static_cast<uint16_t>(kClassTag | clsIt->second));
        } else {
            WriteWord(kBigTag);
            WriteDWord(kBigClassTag | clsIt->second);
        }
    } else {
        // The class is numbered before the object, and the reader appends the class entry first,
        // so both sides agree: the first object written gets class 1 and object 2.
        std::size_t len = std::strlen(cls.name);
        WriteWord(kNewClassTag);
        WriteWord(cls.schema);
        WriteWord(static_cast<uint16_t>(len));
        WriteBytes(cls.name, len);
        m_storeMap[&cls] = ++m_nCount;
    }
    // Numbered before Serialize, so a reference back to this object from inside its own data is
    // written as a number instead of recursing.
    m_storeMap[obj] = ++m_nCount;
    // Serialize of a stored object only writes; const is kept for the caller.
    const_cast<COrvaObj*>(obj)->Serialize(*this);
}

void CArchive::Need(std::size_t n) const
{
    if (n > Remaining())
        throw CArchiveException(CArchiveException::endOfFile);
}

uint8_t CArchive::ReadByte()
{
    Need(1);
    return m_data[m_pos++];
}

uint16_t CArchive::ReadWord()
{
    Need(2);
    uint16_t v = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

uint32_t CArchive::ReadDWord()
{
    uint32_t lo = ReadWord();
    uint32_t hi = ReadWord();
    return lo | (hi << 16);
}

uint32_t CArchive::ReadCount()
{
    uint16_t w = ReadWord();
    return w != 0xFFFF ? w : ReadDWord();
}

std::string CArchive::ReadString()
{
    uint32_t n = ReadByte();
    if (n == 0xFF) {
        n = ReadWord();
        if (n == 0xFFFF)
            n = ReadDWord();
    }
    // The length is checked before the string is built, so a corrupt prefix fails as endOfFile
    // instead of allocating.
    Need(n);
    std::string s(reinterpret_cast<const char*>(m_data.data() + m_pos), n);
    m_pos += n;
    return s;
}

void CArchive::ReadBytes(void* p, std::size_t n)
{
    Need(n);
    if (n)
        std::memcpy(p, m_data.data() + m_pos, n);
    m_pos += n;
}

void CArchive::SerializeBytes(void* p, std::size_t n)
{
    if (m_bStoring)
        WriteBytes(p, n);
    else
        ReadBytes(p, n);
}

// Lets a reader reject a count before allocating for it; 1000 items of at least 4 bytes need 4000
// bytes left.
void CArchive::CheckCount(uint64_t count, std::size_t minBytes) const
{
    if (count * minBytes > Remaining())
        throw CArchiveException(CArchiveException::badFormat);
}

const CClassDescriptor* CArchive::ReadClassRef(uint32_t number)
{
    // An object entry also carries its class, so a number names a class only when its entry has a
    // class and no object.
    if (number == 0 || number >= m_loadTable.size() || !m_loadTable[number].cls || m_loadTable[number].obj)
        throw CArchiveException(CArchiveException::badIndex);
    return m_loadTable[number].cls;
}

COrvaObj* CArchive::ReadObject(const CClassDescriptor* expected)
{
    uint16_t tag = ReadWord();
    if (tag == kNullTag)
        return nullptr;

    const CClassDescriptor* cls = nullptr;
    if (tag == kNewClassTag) {
        uint16_t schema = ReadWord();
        uint16_t len = ReadWord();
        // The name length is capped before the buffer is sized from it.
        if (len > kMaxClassName)
            throw CArchiveException(CArchiveException::badClass);
        std::string name(len, '\0');
        ReadBytes(name.data(), len);
        cls = CClassRegistry::Find(name);
        if (!cls)
            throw CArchiveException(CArchiveException::badClass);
        // The schema must match exactly; there is no conversion between schema numbers.
        if (cls->schema != schema)
            throw CArchiveException(CArchiveException::badSchema);
        m_loadTable.push_back({ cls, nullptr });
    } else {
        uint32_t number = tag;
        bool isClass = false;
        if (tag == kBigTag) {
            number = ReadDWord();
            isClass = (number & kBigClassTag) != 0;
            number &= ~kBigClassTag;
        } else if (tag & kClassTag) {
            isClass = true;
            number = tag & ~kClassTag;
        }
        if (isClass) {
            cls = ReadClassRef(number);
        } else {
            // A back-reference must point at an object already read, and that object's class must
            // still match the expected one.
            if (number == 0 || number >= m_loadTable.size() || !m_loadTable[number].obj)
                throw CArchiveException(CArchiveException::badIndex);
            COrvaObj* obj = m_loadTable[number].obj;
            if (expected && &obj->GetClassDescriptor() != expected)
                throw CArchiveException(CArchiveException::badClass);
            return obj;
        }
    }

    if (expected && cls != expected)
        throw CArchiveException(CArchiveException::badClass);
    // Limits recursion through nested Serialize calls: 16 nested levels are allowed, and the 17th
    // fails as badFormat.
    if (m_nDepth >= kMaxDepth)
        throw CArchiveException(CArchiveException::badFormat);

    m_pool.push_back(cls->create());
    COrvaObj* obj = m_pool.back().get();
    // Registered before Serialize, so a reference to this object from within its own data
    // resolves.
    m_loadTable.push_back({ cls, obj });
    ++m_nDepth;
    // Keeps the depth counter balanced when a nested read throws.
    try {
        obj->Serialize(*this);
    } catch (...) {
        --m_nDepth;
        throw;
    }
    --m_nDepth;
    return obj;
}

// Moving the pointer out leaves a null slot, so a second Detach of the same object returns null.
std::unique_ptr<COrvaObj> CArchive::Detach(COrvaObj* obj)
{
    for (auto& owned : m_pool) {
        if (owned && owned.get() == obj)
            return std::move(owned);
    }
    return nullptr;
}
