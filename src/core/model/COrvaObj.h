#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CArchive;
class CObjContainer;
class COrvaDrawObj;
class COrvaObj;
class CProgrammVersion;
struct CServices;

// Run-time class record: the name written into setup files, the schema number
// and a factory that returns a default-constructed object.
struct CClassDescriptor {
    const char* name;
    uint16_t schema;
    std::unique_ptr<COrvaObj> (*create)();
};

// Declares the class record of a parameter class (schema 1, creatable by name).
#define K11_DECLARE_CLASS()                                                                                  \
public:                                                                                                      \
    static const CClassDescriptor kClass;                                                                    \
    const CClassDescriptor& GetClassDescriptor() const override                                              \
    {                                                                                                        \
        return kClass;                                                                                       \
    }

#define K11_IMPLEMENT_CLASS(cls)                                                                             \
    const CClassDescriptor cls::kClass { #cls, 1,                                                            \
        []() -> std::unique_ptr<COrvaObj> { return std::make_unique<cls>(); } };

// Base of every parameter object: class record, serialization, copying from a
// like object, lookup of sibling objects and the device window (start word
// address, byte count and the bytes themselves).
class COrvaObj {
public:
    static const CClassDescriptor kClass;

    COrvaObj() = default;
    virtual ~COrvaObj();
    COrvaObj(const COrvaObj&) = delete;
    COrvaObj& operator=(const COrvaObj&) = delete;

    virtual const CClassDescriptor& GetClassDescriptor() const { return kClass; }
    // Writes or reads the version reference. Reading throws CArchiveException.
    virtual void Serialize(CArchive& ar);
    // Copies the data of a like object; the base copies the required classes.
    virtual bool Assign(const COrvaObj& other);
    // Copies what the object's section shows (drag and drop between
    // setups); the base copies everything (Assign).
    virtual bool CopySection(const COrvaObj& other) { return Assign(other); }
    virtual COrvaDrawObj* GetPrintItem() { return nullptr; }
    virtual std::string GetDisplayName(const CServices& services) const;
    virtual uint8_t GetStartAddress() const { return 0; }
    virtual void SetCheckFlag(int flag) { m_nCheck = flag; }
    virtual int GetCheckFlag() const { return m_nCheck; }
    virtual void AddRequiredClass(const CClassDescriptor& cls) { m_required.push_back(&cls); }
    virtual COrvaObj* FindObject(const CClassDescriptor& cls) const;
    virtual void LinkPrintItem() { }
    // The device window's bytes, exactly GetBlockSize() of them.
    virtual void SerializeBlock(CArchive& ar);
    virtual uint16_t GetBlockSize() const { return 0; }
    // The standard message of a refused value.
    void ShowValueError(const CServices& services, const std::string& name) const;
    virtual void DeleteChildren();
    virtual void CreateChildren();
    virtual void SetDefaults() { }

    // text followed by blanks up to length-1 characters; longer texts unchanged.
    static std::string PadString(std::string_view text, std::size_t length);
    // Copies text into a buffer of length bytes, blank-padded to length-1 and
    // terminated; fails when the text has length or more characters.
    static bool CopyPadded(uint8_t* buffer, std::string_view text, std::size_t length);
    static std::string TrimRight(std::string_view text);

    CProgrammVersion* GetVersion() const { return m_pVersion; }
    void SetVersion(CProgrammVersion* version);
    CObjContainer* GetProvider() const { return m_pProvider; }
    void SetProvider(CObjContainer* provider) { m_pProvider = provider; }
    const std::vector<std::unique_ptr<COrvaObj>>& Children() const { return m_children; }

    // Typed lookup of a sibling; null when absent or of another class.
    template <class T> T* Find() const { return dynamic_cast<T*>(FindObject(T::kClass)); }

    // A free-standing copy of this object with the same version reference.
    std::unique_ptr<COrvaObj> Clone() const;

private:
    CProgrammVersion* m_pVersion = nullptr;
    CObjContainer* m_pProvider = nullptr;
    int m_nCheck = 0;
    std::vector<const CClassDescriptor*> m_required;
    std::vector<std::unique_ptr<COrvaObj>> m_children;
};
