#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/COrvaObj.h"

class CArchive;
class Profile;

// The document's parameter objects by class name, in a 17-bucket hash table
// whose order decides the order in setup files, with the registration order,
// the shared version object and the undo and redo stacks. The undo depth is
// read from the profile at every stack operation.
class CObjContainer {
public:
    static constexpr std::size_t kBuckets = 17;

    explicit CObjContainer(Profile& profile);
    ~CObjContainer();
    CObjContainer(const CObjContainer&) = delete;
    CObjContainer& operator=(const CObjContainer&) = delete;

    static std::size_t Bucket(std::string_view name);

    uint32_t TotalBlockSize() const;
    CProgrammVersion* CreateVersion(const CClassDescriptor& cls);
    COrvaObj* AddObject(const CClassDescriptor& cls);
    COrvaObj* FindObject(const CClassDescriptor& cls) const;
    void DeleteAll();
    void AssignFrom(const CObjContainer& other);
    void RelinkPrintItems();

    // Stores the version, the count and every entry in bucket order. Loading
    // throws CArchiveException on damaged data or when no version object was
    // read, and then leaves this container unchanged; the entries read
    // replace the map.
    void Serialize(CArchive& ar);

    void BeginChange(const CClassDescriptor& cls);
    void PushRedo(const CClassDescriptor& cls);
    void CommitChange();
    // Puts the pending snapshot back (a change that was refused after it was
    // made) and drops it.
    void RevertChange();
    void Redo();
    void Undo();
    void ClearRedo();
    void ClearUndo();

    int GetUndoCount() const;
    int GetRedoCount() const;
    // The snapshot on top of the stack (for its display name); null when empty.
    const COrvaObj* TopUndo() const { return m_undo.empty() ? nullptr : m_undo.back().second.get(); }
    const COrvaObj* TopRedo() const { return m_redo.empty() ? nullptr : m_redo.back().second.get(); }
    bool HasPendingChange() const { return m_pending != nullptr; }
    int GetDepth() const { return m_nDepth; }

    CProgrammVersion* GetVersion() const { return m_pVersion; }
    const std::vector<std::string>& GetRegistration() const { return m_registration; }
    // Map entries in bucket order.
    std::vector<std::pair<std::string, COrvaObj*>> Entries() const;
    std::size_t GetCount() const;

    // Registered objects in registration order (for views and transfers).
    void ForEachRegistered(const std::function<void(COrvaObj&)>& fn) const;

private:
    struct Entry {
        std::string name;
        std::unique_ptr<COrvaObj> obj;
    };
    using Snapshot = std::pair<const CClassDescriptor*, std::unique_ptr<COrvaObj>>;
    using Map = std::array<std::vector<Entry>, kBuckets>;

    int ReadDepth();
    std::unique_ptr<COrvaObj> Snapshot0(const CClassDescriptor& cls) const;

    // Enters obj under name; an existing entry keeps its place in the bucket,
    // a new one goes first (last when loading).
    static void SetAt(Map& map, const std::string& name, std::unique_ptr<COrvaObj> obj, bool last = false);
    static COrvaObj* Lookup(const Map& map, std::string_view name);

    Profile& m_profile;
    Map m_map;
    std::vector<std::string> m_registration;
    CProgrammVersion* m_pVersion = nullptr;
    std::vector<Snapshot> m_redo;
    std::vector<Snapshot> m_undo;
    int m_nDepth = 0;
    std::unique_ptr<COrvaObj> m_pending;
    const CClassDescriptor* m_pendingClass = nullptr;
};
