/*
 * Owns the parameter objects keyed by class name in hash buckets, and tracks the registration
 * order and the shared version object. Serialize writes the map in bucket order; on loading it
 * builds a new map that replaces the old one only after every check has passed. Undo and redo keep
 * free-standing snapshots paired with their class record. BeginChange snapshots an object before
 * an edit and CommitChange pushes that snapshot, while Undo and Redo each save the current state
 * on the opposite stack before assigning the stored one.
 */
#include "model/CObjContainer.h"

#include <utility>

#include "base/Profile.h"
#include "base/ProfileKeys.h"
#include "model/CArchive.h"
#include "model/CProgrammVersion.h"

CObjContainer::CObjContainer(Profile& profile)
    : m_profile(profile)
{
}

CObjContainer::~CObjContainer()
{
    DeleteAll();
}

std::size_t CObjContainer::Bucket(std::string_view name)
{
    // Multiply-by-33 hash over the bytes, wrapping at 32 bits; for "ab" it gives 97*33+98 = 3299,
    // and 3299 % 17 = 1.
    uint32_t h = 0;
    for (char c : name)
        h = h * 33u + static_cast<uint8_t>(c);
    return h % kBuckets;
}

COrvaObj* CObjContainer::Lookup(const Map& map, std::string_view name)
{
    for (const Entry& e : map[Bucket(name)])
        if (e.name == name)
            return e.obj.get();
    return nullptr;
}

void CObjContainer::SetAt(Map& map, const std::string& name, std::unique_ptr<COrvaObj> obj, bool last)
{
    auto& bucket = map[Bucket(name)];
    for (Entry& e : bucket) {
        if (e.name == name) {
            // Replacing destroys the previous object, while the entry keeps its position in the
            // bucket.
            e.obj = std::move(obj);
            return;
        }
    }
    bucket.insert(last ? bucket.end() : bucket.begin(), Entry { name, std::move(obj) });
}

uint32_t CObjContainer::TotalBlockSize() const
{
    uint32_t total = 0;
    for (const std::string& name : m_registration)
        if (COrvaObj* obj = Lookup(m_map, name))
            total += obj->GetBlockSize();
    return total;
}

CProgrammVersion* CObjContainer::CreateVersion(const CClassDescriptor& cls)
{
    auto obj = cls.create();
    auto version = dynamic_cast<CProgrammVersion*>(obj.get());
    if (!version)
        return nullptr;
    // The pointer stays valid after the move below, since moving the unique_ptr does not move the
    // object.
    m_pVersion = version;
    SetAt(m_map, cls.name, std::move(obj));
    return version;
}

COrvaObj* CObjContainer::AddObject(const CClassDescriptor& cls)
{
    // The name is appended on every call, also when the object already exists.
    m_registration.push_back(cls.name);
    COrvaObj* obj = Lookup(m_map, cls.name);
    if (!obj) {
        auto created = cls.create();
        created->SetVersion(m_pVersion);
        obj = created.get();
        SetAt(m_map, cls.name, std::move(created));
    }
    // Children are cleared before the provider is set, because DeleteChildren leaves them alone
    // once a provider exists; with the provider set, CreateChildren then builds none and
    // FindObject resolves siblings through this container.
    obj->DeleteChildren();
    obj->SetProvider(this);
    obj->CreateChildren();
    return obj;
}

COrvaObj* CObjContainer::FindObject(const CClassDescriptor& cls) const
{
    return Lookup(m_map, cls.name);
}

void CObjContainer::DeleteAll()
{
    for (auto& bucket : m_map)
        bucket.clear();
    m_pVersion = nullptr;
    m_registration.clear();
    ClearUndo();
    ClearRedo();
    m_pending.reset();
    m_pendingClass = nullptr;
}

void CObjContainer::AssignFrom(const CObjContainer& other)
{
    // Only names present in both containers are copied; no entries are added or removed.
    for (auto& bucket : m_map)
        for (Entry& e : bucket)
            if (COrvaObj* found = Lookup(other.m_map, e.name))
                e.obj->Assign(*found);
}

void CObjContainer::RelinkPrintItems()
{
    for (auto& bucket : m_map)
        for (Entry& e : bucket)
            e.obj->LinkPrintItem();
}

std::vector<std::pair<std::string, COrvaObj*>> CObjContainer::Entries() const
{
    std::vector<std::pair<std::string, COrvaObj*>> out;
    for (const auto& bucket : m_map)
        for (const Entry& e : bucket)
            out.emplace_back(e.name, e.obj.get());
    return out;
}

std::size_t CObjContainer::GetCount() const
{
    std::size_t n = 0;
    for (const auto& bucket : m_map)
        n += bucket.size();
    return n;
}

void CObjContainer::ForEachRegistered(const std::function<void(COrvaObj&)>& fn) const
{
    for (const std::string& name : m_registration)
        if (COrvaObj* obj = Lookup(m_map, name))
            fn(*obj);
}

void CObjContainer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Written first, so loading reads and checks the version before any entry.
        ar.WriteObject(m_pVersion);
        ar.WriteCount(static_cast<uint32_t>(GetCount()));
        for (const auto& bucket : m_map) {
            for (const Entry& e : bucket) {
                ar.WriteString(e.name);
                ar.WriteObject(e.obj.get());
            }
        }
        return;
    }

    auto version = static_cast<CProgrammVersion*>(ar.ReadObject(&CProgrammVersion::kClass));
    uint32_t count = ar.ReadCount();
    // Every entry needs at least a one-byte name length and a two-byte reference.
    ar.CheckCount(count, 3);
    std::vector<std::pair<std::string, COrvaObj*>> read;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name = ar.ReadString();
        COrvaObj* obj = ar.ReadObject(nullptr);
        // An entry must hold an object of the class it is named after: lookups
        // by class name rely on it.
        if (obj && name != obj->GetClassDescriptor().name)
            throw CArchiveException(CArchiveException::badClass);
        if (obj)
            read.emplace_back(std::move(name), obj);
    }

    Map map;
    bool versionEntered = false;
    for (auto& [name, obj] : read) {
        // If a later check throws, the objects already moved into the local map are destroyed with
        // it and the current map is untouched.
        std::unique_ptr<COrvaObj> owned = ar.Detach(obj);
        // The same object under two names cannot be owned twice.
        if (!owned)
            throw CArchiveException(CArchiveException::badIndex);
        versionEntered = versionEntered || obj == version;
        // Entries sharing a bucket keep the file's order, so that saving a
        // loaded file writes them as they were read.
        SetAt(map, name, std::move(owned), true);
    }
    // A version read only through the leading reference, and not among the entries, is still
    // entered under its class name.
    if (version && !versionEntered)
        SetAt(map, CProgrammVersion::kClass.name, ar.Detach(version), true);
    // Without a version object nothing was checked for compatibility: not a setup.
    auto newVersion = dynamic_cast<CProgrammVersion*>(Lookup(map, CProgrammVersion::kClass.name));
    if (!newVersion)
        throw CArchiveException(CArchiveException::badFormat);

    // Old contents, including the undo and redo stacks and the registration list, are discarded
    // only after all checks passed.
    DeleteAll();
    m_map = std::move(map);
    m_pVersion = newVersion;
    // Objects of a file may name a version object nobody keeps: all refer to ours.
    for (auto& bucket : m_map)
        for (Entry& e : bucket)
            e.obj->SetVersion(e.obj.get() == m_pVersion ? nullptr : m_pVersion);
}

int CObjContainer::ReadDepth()
{
    // Read on each stack operation so a changed profile setting applies to the next one.
    m_nDepth = m_profile.GetInt(prof::kSecSettings, prof::kKeyUndo, prof::kDefaultUndoDepth);
    return m_nDepth;
}

// Returns null when the class has no object; otherwise a copy not owned by the map, carrying the
// shared version.
std::unique_ptr<COrvaObj> CObjContainer::Snapshot0(const CClassDescriptor& cls) const
{
    COrvaObj* obj = FindObject(cls);
    if (!obj)
        return nullptr;
    auto snap = cls.create();
    snap->SetVersion(m_pVersion);
    snap->Assign(*obj);
    return snap;
}

void CObjContainer::BeginChange(const CClassDescriptor& cls)
{
    ReadDepth();
    // The old pending snapshot is dropped first; if the class has no object, none is pending
    // afterwards.
    m_pending.reset();
    m_pendingClass = &cls;
    m_pending = Snapshot0(cls);
}

void CObjContainer::CommitChange()
{
    int depth = ReadDepth();
    if (!m_pending)
        return;
    // Trims the oldest entries until one slot is free: with depth 3 and three entries, one is
    // erased and the push leaves three. At depth zero or less the stack is emptied and the
    // snapshot stays pending.
    while (static_cast<int>(m_undo.size()) >= depth && !m_undo.empty())
        m_undo.erase(m_undo.begin());
    if (depth > 0) {
        m_undo.emplace_back(m_pendingClass, std::move(m_pending));
        m_pendingClass = nullptr;
    }
}

void CObjContainer::RevertChange()
{
    // Pending state is cleared whether or not it can be applied.
    std::unique_ptr<COrvaObj> pending = std::move(m_pending);
    const CClassDescriptor* cls = std::exchange(m_pendingClass, nullptr);
    COrvaObj* obj = cls ? FindObject(*cls) : nullptr;
    if (!pending || !obj)
        return;
    obj->Assign(*pending);
    obj->LinkPrintItem();
}

void CObjContainer::PushRedo(const CClassDescriptor& cls)
{
    int depth = ReadDepth();
    while (static_cast<int>(m_redo.size()) >= depth && !m_redo.empty())
        m_redo.erase(m_redo.begin());
    if (depth > 0) {
        if (auto snap = Snapshot0(cls))
            m_redo.emplace_back(&cls, std::move(snap));
    }
}

void CObjContainer::Undo()
{
    int depth = ReadDepth();
    // Uses > rather than >= because nothing is pushed here: up to depth entries are kept after a
    // depth reduction.
    while (static_cast<int>(m_undo.size()) > depth && !m_undo.empty())
        m_undo.erase(m_undo.begin());
    if (depth <= 0 || m_undo.empty())
        return;
    const CClassDescriptor* cls = m_undo.back().first;
    COrvaObj* obj = FindObject(*cls);
    if (!m_undo.back().second || !obj)
        return;
    // The current state goes to the redo stack before the stored one overwrites it.
    PushRedo(*cls);
    Snapshot top = std::move(m_undo.back());
    m_undo.pop_back();
    obj->Assign(*top.second);
    obj->LinkPrintItem();
}

void CObjContainer::Redo()
{
    int depth = ReadDepth();
    while (static_cast<int>(m_redo.size()) > depth && !m_redo.empty())
        m_redo.erase(m_redo.begin());
    if (depth <= 0 || m_redo.empty())
        return;
    const CClassDescriptor* cls = m_redo.back().first;
    COrvaObj* obj = FindObject(*cls);
    if (!obj || !m_redo.back().second)
        return;
    Snapshot top = std::move(m_redo.back());
    m_redo.pop_back();
    // Pushes the current state onto the undo stack, without clearing redo, before the redo
    // snapshot is applied.
    BeginChange(*cls);
    CommitChange();
    obj->Assign(*top.second);
    obj->LinkPrintItem();
}

void CObjContainer::ClearRedo()
{
    m_redo.clear();
}
void CObjContainer::ClearUndo()
{
    m_undo.clear();
}

int CObjContainer::GetUndoCount() const
{
    // Uses the depth last read, so with depth zero the counts read zero even if entries remain.
    return m_nDepth != 0 ? static_cast<int>(m_undo.size()) : 0;
}
int CObjContainer::GetRedoCount() const
{
    return m_nDepth != 0 ? static_cast<int>(m_redo.size()) : 0;
}
