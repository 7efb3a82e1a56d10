/*
 * The first entry with the key becomes current; a miss leaves the current entry unchanged.
 */
#include "ui/CIndexItemList.h"

bool CIndexItemList::Find(int key)
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].key == key) {
            m_current = i;
            return true;
        }
    return false;
}
