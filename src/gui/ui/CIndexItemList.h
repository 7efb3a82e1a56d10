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
class CIndexItemList {
public:
    void Add(const QString& text, int key) { m_items.push_back({ text, key }); }
    void Clear() { m_items.clear(); }
    // True when an entry has the key; it becomes the current entry.
    bool Find(int key);
    const CIndexItem* Current() const { return m_current; }
    const std::vector<CIndexItem>& Items() const { return m_items; }

private:
    std::vector<CIndexItem> m_items;
    const CIndexItem* m_current = nullptr;
};
