/*
 * Tests the input dialog CEingangAustausch and the table editor CKundLinAustausch on a freshly
 * created setup document. The dialog is driven through its switch and select calls and its public
 * fields; Exchange or Ok then decides whether the values are accepted, and refusals are compared
 * against short texts the fixture sets. The editor is loaded from the document's CKundLinMani,
 * takes rows as text and writes them back only when Exchange accepts them.
 */
#include <gtest/gtest.h>

#include "TestServices.h"
#include "calc/CEingangAustausch.h"
#include "calc/CKundLinAustausch.h"
#include "model/CKundLinMani.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// A new setup (Pt100 DIN, 0..100 degC) and the input dialog on it; the
// sensor table of the build lies in the program directory.
struct EingangAustauschTest : ::testing::Test, TestServices {
    EingangAustauschTest()
        : TestServices(BuildProgramDir())
    {
        LoadSensorTexts(strings);
        strings.Set(21775, "span");
        strings.Set(21778, "sensor");
        // Short texts for the span, sensor and order refusals, so messages compare as plain words.
        strings.Set(21904, "start>end");
        doc.OnNewDocument();
        pDlg = std::make_unique<CEingangAustausch>(*doc.GetKonfig(), services);
        pDlg->Open();
    }

    std::string Refusal()
    {
        std::string message;
        // An empty result means Exchange accepted; otherwise it is the refusal text.
        return dlg().Exchange(message) ? "" : message;
    }

    OrSetup_482_Doc doc { services };
    std::unique_ptr<CEingangAustausch> pDlg;
    CEingangAustausch& dlg() { return *pDlg; }
};

TEST_F(EingangAustauschTest, MinimumSpanByClassAndSensor)
{
    // Minimum span depends on class and sensor: class 1 sensor 0 needs 10 K, class 0 sensors 7 and
    // 4 need 500 K and 50 K; start above end is refused on its own.
    const struct {
        int kind;
        int sensor;
        float start;
        float end;
        const char* refusal;
    } cases[] = {
        { 1, 0, 0, 8, "span 10 K" },
        { 1, 0, 0, 10, "" },
        { 0, 7, 0, 400, "span 500 K" },
        { 0, 4, 0, 40, "span 50 K" },
        { 0, 4, 0, 50, "" },
        { 1, 0, 50, 20, "start>end" },
    };
    for (const auto& c : cases) {
        // Class is switched before the sensor because switching class chooses its own sensor and
        // range.
        dlg().SwitchInputClass(c.kind);
        dlg().SelectSensor(c.sensor);
        dlg().m_fAnfang = c.start;
        dlg().m_fEnde = c.end;
        EXPECT_EQ(Refusal(), c.refusal) << c.sensor << " " << c.end;
    }
}

TEST_F(EingangAustauschTest, ControlsFollowUnitSensorAndClass)
{
    dlg().m_fOffset = 1.0f;
    dlg().SwitchUnit(1);
    EXPECT_FLOAT_EQ(dlg().m_fAnfang, 32.0f);
    EXPECT_FLOAT_EQ(dlg().m_fEnde, 212.0f);
    // The offset is a difference, so it scales by 9/5 without the 32 shift: 1.0 becomes 1.8, while
    // 0..100 becomes 32..212.
    EXPECT_FLOAT_EQ(dlg().m_fOffset, 1.8f);
    dlg().SwitchUnit(0);

    dlg().SelectSensor(3); // Pt 1000
    EXPECT_FLOAT_EQ(dlg().m_fAnfang, -200.0f);
    EXPECT_FLOAT_EQ(dlg().m_fEnde, 250.0f);

    dlg().SwitchInputClass(0);
    EXPECT_EQ(dlg().m_nFuehlerTyp, 1); // type J
    EXPECT_FLOAT_EQ(dlg().m_fAnfang, -210.0f);
    EXPECT_FLOAT_EQ(dlg().m_fEnde, 1200.0f);
    EXPECT_FLOAT_EQ(dlg().m_fVergleich, 0.0f);

    // A sensor the list does not offer leaves no selection, which OK refuses.
    dlg().SelectSensor(0);
    EXPECT_EQ(Refusal(), "sensor");
}

TEST_F(EingangAustauschTest, OkComputesAndStoresOnlyWhenAccepted)
{
    CKonfigParamData& k = *doc.GetKonfig();
    const auto before = k.GetBlock();
    dlg().m_fEnde = 5.0f;
    std::string message;
    // A span of 5 is below 10 K: Ok refuses and the block stays exactly as before.
    EXPECT_FALSE(dlg().Ok(message));
    EXPECT_EQ(message, "span 10 K");
    EXPECT_EQ(k.GetBlock(), before);

    dlg().SelectSensor(3);
    dlg().m_fAnfang = 0.0f;
    dlg().m_fEnde = 200.0f;
    ASSERT_TRUE(dlg().Ok(message)) << message;
    // After acceptance the sensor, the range end, a computed table and an ordered input range are
    // all stored.
    EXPECT_EQ(k.GetSensorIndex(), 3);
    EXPECT_DOUBLE_EQ(k.GetRangeEnd(), 200.0);
    EXPECT_NE(k.GetTable(), CKonfigParamData::Table {});
    EXPECT_GT(k.GetInputRangeEnd(), k.GetInputRangeStart());
}

TEST_F(EingangAustauschTest, CustomerTableRowsAreCheckedBeforeStoring)
{
    auto* mani = dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
    ASSERT_NE(mani, nullptr);
    strings.Set(21835, "row");
    CKundLinAustausch editor(services);
    editor.Load(*mani);
    ASSERT_TRUE(editor.SetRow(1, "100", "0"));
    ASSERT_TRUE(editor.SetRow(2, "12,5", "10")); // a comma reads as a point; values must rise
    // Row 41 lies outside what the editor accepts.
    EXPECT_FALSE(editor.SetRow(41, "1", "1"));
    std::string message;
    // Row 2's value 12.5 is below row 1's 100, so Exchange refuses, names row 2 and leaves mani's
    // values unchanged.
    EXPECT_FALSE(editor.Exchange(*mani, message));
    EXPECT_NE(message.find("row: 2 !"), std::string::npos) << message;
    EXPECT_EQ(mani->GetValue(0), 111111.0);

    editor.SetRow(2, "138.5", "100");
    editor.SetRow(3, "157", "150");
    ASSERT_TRUE(editor.Exchange(*mani, message)) << message;
    EXPECT_DOUBLE_EQ(mani->GetValue(1), 138.5);
    // The table end follows the second column of the last filled row: 150 here, 100 once row 3 is
    // cleared.
    EXPECT_DOUBLE_EQ(mani->GetTableEnd(), 150.0);

    // An empty value clears the row again; the range follows.
    editor.SetRow(3, "", "");
    ASSERT_TRUE(editor.Exchange(*mani, message)) << message;
    EXPECT_EQ(mani->GetValue(2), 111111.0);
    EXPECT_DOUBLE_EQ(mani->GetTableEnd(), 100.0);
}

} // namespace
