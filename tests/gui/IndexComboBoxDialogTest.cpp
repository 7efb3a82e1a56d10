/*
 * Checks that CIndexComboBox selects and reports entries by the key stored with each item rather
 * than by row. It also checks that CIndexItemList::Find sets a current entry that stays reachable
 * as the list grows and that Clear drops it.
 */
#include <gtest/gtest.h>

#include "DialogTestEnv.h"
#include "ui/CIndexComboBox.h"
#include "ui/CIndexItemList.h"

TEST(IndexComboBoxDialog, SelectsAndReadsByKey)
{
    DialogTestEnv t;
    CIndexComboBox box;
    EXPECT_EQ(box.GetCurSelKey(), -1); // empty control

    CIndexItemList list;
    list.Add(QStringLiteral("Pt 100  DIN"), 0);
    list.Add(QStringLiteral("Typ J\tFe-CuNi"), 1);
    list.Add(QStringLiteral("Typ S"), 7);
    EXPECT_TRUE(list.Find(7));
    EXPECT_EQ(list.Current()->text, QStringLiteral("Typ S"));
    EXPECT_FALSE(list.Find(3));
    box.FillFrom(list);
    ASSERT_EQ(box.count(), 3);

    // Each case sets a key and expects the row that holds it and the key read back. Key 5 was
    // never added, so the box shows no row (-1) and reads -1, as an empty box does.
    const struct {
        int key;
        int index;
        int read;
    } cases[] = { { 7, 2, 7 }, { 1, 1, 1 }, { 0, 0, 0 }, { 5, -1, -1 } };
    for (const auto& c : cases) {
        box.SetCurSelKey(c.key);
        EXPECT_EQ(box.currentIndex(), c.index) << c.key;
        EXPECT_EQ(box.GetCurSelKey(), c.read) << c.key;
    }

    box.FillFrom(CIndexItemList());
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.GetCurSelKey(), -1);
}

TEST(IndexComboBoxDialog, CurrentEntryOutlivesLaterAddsAndEndsWithClear)
{
    CIndexItemList list;
    list.Add(QStringLiteral("Typ K"), 2);
    ASSERT_TRUE(list.Find(2));
    // Enough entries to move the array in memory.
    for (int key = 10; key < 200; ++key)
        list.Add(QString::number(key), key);
    ASSERT_NE(list.Current(), nullptr);
    EXPECT_EQ(list.Current()->text, QStringLiteral("Typ K"));
    EXPECT_EQ(list.Current(), &list.Items().front());
    list.Clear();
    EXPECT_EQ(list.Current(), nullptr);
    // Adding after Clear does not bring back a current entry; only a new Find sets one.
    list.Add(QStringLiteral("Pt 100"), 0);
    EXPECT_EQ(list.Current(), nullptr) << "no Find since Clear";
}
