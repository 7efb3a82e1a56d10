#pragma once

#include <QString>
#include <memory>
#include <vector>

// An entry of an index combo box: its text and the device code it stands for.
struct CIndexItem {
    QString text;
    int key = 0;
};

// The entries a dialog builds before it fills an index combo box.
// The current entry is kept by position, so that adding entries later (which
// may move them in memory) leaves it valid; Clear forgets it.
class CIndexItemList {
public:
    void Add(const QString& text, int key) { m_items.push_back({ text, key }); }
    void Clear()
    {
        m_items.clear();
        m_current = kNone;
    }
    // True when an entry has the key; it becomes the current entry.
    bool Find(int key);
    // The entry of the last successful Find; null before one or after Clear.
    const CIndexItem* Current() const { return m_current < m_items.size() ? &m_items[m_current] : nullptr; }
    const std::vector<CIndexItem>& Items() const { return m_items; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<CIndexItem> m_items;
    std::size_t m_current = kNone;
};
