#include "ui/CIndexItemList.h"

bool CIndexItemList::Find(int key)
{
    for (const CIndexItem& item : m_items)
        if (item.key == key) {
            m_current = &item;
            return true;
        }
    return false;
}
