/*
 * Checks small model classes on their own: Assign copies content but keeps the target's own start
 * address, reference words have fixed defaults, and a default device identity serializes to two
 * bytes. It also checks that every registered class can be created by name, and that the
 * configuration code selects the type number, E number and device name.
 */
#include <gtest/gtest.h>

#include "model/CArchive.h"
#include "model/CClassRegistry.h"
#include "model/CGeraeteKonfig.h"
#include "model/CProgrammVersion.h"
#include "model/CReferenz.h"
#include "model/CTeilData.h"
#include "model/CWordObj.h"

TEST(ValueClasses, AssignAndDeviceWindows)
{
    CWordObj a, b;
    a.SetValue(0x1234);
    a.SetStartAddress(5);
    b.SetStartAddress(9);
    // Assign copies the value 0x1234, but b keeps its own start address 9.
    b.Assign(a);
    EXPECT_EQ(b.GetValue(), 0x1234);
    EXPECT_EQ(b.GetStartAddress(), 9);

    CTeilData t, u;
    t.SetLength(3);
    t.Data()[0] = 7;
    // Assigning a CTeilData leaves u empty, with size 0 and a zero first byte; SetLength(161) is
    // refused.
    u.Assign(t);
    EXPECT_EQ(u.GetBlockSize(), 0);
    EXPECT_EQ(u.Data()[0], 0);
    EXPECT_FALSE(t.SetLength(161));

    CReferenz r;
    EXPECT_EQ(r.GetStartAddress(), 9);
    EXPECT_EQ(r.GetBlockSize(), 12);
    EXPECT_EQ(r.m_nRef1, 40200u);
    EXPECT_EQ(r.m_nRef2, 100000u);
    EXPECT_EQ(r.m_nRef3, 2300);
    EXPECT_EQ(r.m_nRef4, 23400);

    CGeraeteKonfig g;
    CArchive ar;
    g.SerializeBlock(ar);
    EXPECT_EQ(ar.Data(), (std::vector<uint8_t> { 0x88, 0x01 }));
}

TEST(ValueClasses, EveryRegisteredClassIsCreatableByName)
{
    // Every registered class has schema 1, creates an object that reports the same descriptor, and
    // is found again by its name; an unknown name gives nullptr.
    for (const CClassDescriptor* cls : CClassRegistry::All()) {
        EXPECT_EQ(cls->schema, 1);
        auto obj = cls->create();
        EXPECT_EQ(&obj->GetClassDescriptor(), cls);
        EXPECT_EQ(CClassRegistry::Find(cls->name), cls);
    }
    EXPECT_EQ(CClassRegistry::All().size(), 22u);
    EXPECT_EQ(CClassRegistry::Find("CUnknown"), nullptr);
}

TEST(DeviceIdentity, ConfigurationCodeDecodes)
{
    CGeraeteKonfig g;
    EXPECT_EQ(g.GetTypeNumber(), "736.01.00 ");
    EXPECT_EQ(g.GetENumber(), "            ");
    EXPECT_EQ(g.GetDeviceName(), "qSENTO K11 Petite");
    EXPECT_TRUE(g.CheckSupported());
    // Changing the code changes the E number, and CheckSupported then fails after passing the
    // found configuration to the callback.
    g.SetCode(0x8802);
    EXPECT_EQ(g.GetENumber(), "E31.642.907 ");
    std::string shown;
    EXPECT_FALSE(g.CheckSupported(
        [&](const CGeraeteKonfig& found, const CGeraeteKonfig&) { shown = found.GetENumber(); }));
    EXPECT_EQ(shown, "E31.642.907 ");
    g.SetCode(0x8821);
    EXPECT_EQ(g.GetTypeNumber(), "000.00.00 ");
    EXPECT_EQ(g.GetDeviceName(true), "RA-X K12 Petite");

    CProgrammVersion v;
    EXPECT_EQ(v.GetVersionText(), "1.09");
    // A release of 0 appends " (Testversion)" to the version text.
    v.m_nRelease = 0;
    EXPECT_EQ(v.GetVersionText(), "1.09 (Testversion)");
}
