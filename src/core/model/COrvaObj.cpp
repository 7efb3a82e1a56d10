/*
 * Base behavior shared by parameter objects: the version reference, copying of required sibling
 * classes, sibling lookup and blank-padded text helpers. An object in a container resolves
 * siblings through its provider; a free-standing one owns one child per required class, built by
 * CreateChildren.
 */
#include "model/COrvaObj.h"

#include "base/Services.h"
#include "model/CArchive.h"
#include "model/CObjContainer.h"
#include "model/CProgrammVersion.h"

K11_IMPLEMENT_CLASS(COrvaObj)

COrvaObj::~COrvaObj() = default;

void COrvaObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar.WriteObject(m_pVersion);
    else
        m_pVersion = static_cast<CProgrammVersion*>(ar.ReadObject(&CProgrammVersion::kClass));
}

bool COrvaObj::Assign(const COrvaObj& other)
{
    // Each required class is copied recursively; when both sides find the same instance, it is
    // skipped.
    for (const CClassDescriptor* cls : m_required) {
        COrvaObj* mine = FindObject(*cls);
        COrvaObj* theirs = other.FindObject(*cls);
        if (mine && theirs && mine != theirs)
            mine->Assign(*theirs);
    }
    return true;
}

std::string COrvaObj::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(21552);
}

COrvaObj* COrvaObj::FindObject(const CClassDescriptor& cls) const
{
    // A provider takes precedence; children are matched by identity of the class record.
    if (m_pProvider)
        return m_pProvider->FindObject(cls);
    for (const auto& child : m_children)
        if (&child->GetClassDescriptor() == &cls)
            return child.get();
    return nullptr;
}

void COrvaObj::SerializeBlock(CArchive&) { }

void COrvaObj::ShowValueError(const CServices& services, const std::string& name) const
{
    services.ui.AppMessageBox(name + " : " + services.LoadResString(21536) + services.LoadResString(21537),
        MB_OK | MB_ICONEXCLAMATION);
}

void COrvaObj::DeleteChildren()
{
    if (!m_pProvider)
        m_children.clear();
}

void COrvaObj::CreateChildren()
{
    DeleteChildren();
    if (m_pProvider)
        return;
    for (const CClassDescriptor* cls : m_required) {
        auto child = cls->create();
        child->SetVersion(m_pVersion);
        m_children.push_back(std::move(child));
    }
}

void COrvaObj::SetVersion(CProgrammVersion* version)
{
    m_pVersion = version;
    for (auto& child : m_children)
        child->SetVersion(version);
}

std::string COrvaObj::PadString(std::string_view text, std::size_t length)
{
    std::string out(text);
    // Pads to length-1 characters, leaving room for a terminator: length 5 and "ab" give "ab" plus
    // two blanks.
    if (length > 0 && out.size() < length - 1)
        out.append(length - 1 - out.size(), ' ');
    return out;
}

bool COrvaObj::CopyPadded(uint8_t* buffer, std::string_view text, std::size_t length)
{
    // A text of length or more characters is refused, so the padded text plus the terminator
    // always fits in length bytes.
    if (length == 0 || text.size() >= length)
        return false;
    std::string padded = PadString(text, length);
    for (std::size_t i = 0; i < padded.size(); ++i)
        buffer[i] = static_cast<uint8_t>(padded[i]);
    buffer[padded.size()] = 0;
    return true;
}

std::string COrvaObj::TrimRight(std::string_view text)
{
    std::size_t end = text.find_last_not_of(' ');
    // An all-blank or empty text yields an empty string.
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::unique_ptr<COrvaObj> COrvaObj::Clone() const
{
    auto copy = GetClassDescriptor().create();
    copy->SetVersion(m_pVersion);
    copy->Assign(*this);
    return copy;
}
