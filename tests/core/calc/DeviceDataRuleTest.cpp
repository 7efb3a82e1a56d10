/*
 * Tests that every way of editing an OrSetup_482_Doc keeps its device data equal to what
 * recomputing the saved bytes derives. The edits covered are dialog edits, undo and redo, customer
 * tables and sections copied from another document. Setups gives each document the application's
 * CAppComputation. Computed reloads saved bytes, recomputes them and saves them again, so
 * identical bytes show the document already held the computed data. Further tests check that a
 * refused computation leaves the setup and undo history unchanged, and that copying a section
 * changes only that section.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "CalcTestEnv.h"
#include "HexFixture.h"
#include "app/CAppComputation.h"
#include "calc/CEingangAustausch.h"
#include "model/CAusgangData.h"
#include "model/CDateiInfoTextData.h"
#include "model/CEingangData.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/CTagNrData.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// A setup of the application: documents get the application's computation.
struct Setups {
    CalcTestEnv env;
    // env is declared before computation, which is built from env.services.
    CAppComputation computation { env.services };

    std::unique_ptr<OrSetup_482_Doc> New()
    {
        auto doc = std::make_unique<OrSetup_482_Doc>(env.services, nullptr, nullptr, &computation);
        doc->OnNewDocument();
        return doc;
    }
    std::unique_ptr<OrSetup_482_Doc> Load(const std::vector<uint8_t>& bytes)
    {
        auto doc = std::make_unique<OrSetup_482_Doc>(env.services, nullptr, nullptr, &computation);
        doc->LoadFromBytes(bytes);
        return doc;
    }
    // What `k11ctl compute` writes for these bytes.
    std::vector<uint8_t> Computed(const std::vector<uint8_t>& bytes)
    {
        auto doc = Load(bytes);
        // The recompute runs inside an edit of the settings object, as a document edit would.
        EXPECT_TRUE(doc->EditObject(CKonfigParamData::kClass, [&] { return doc->RecomputeForSend(); }));
        return doc->SaveToBytes();
    }
};

bool SetInput(OrSetup_482_Doc& doc, CServices& s, int sensor, double start, double end)
{
    // The edit is taken or refused according to the dialog's Ok result; the dialog's message is
    // discarded.
    return doc.EditObject(CEingangData::kClass, [&] {
        CEingangAustausch dlg(*doc.GetKonfig(), s);
        dlg.Open();
        dlg.SelectSensor(sensor);
        dlg.m_fAnfang = start;
        dlg.m_fEnde = end;
        std::string message;
        return dlg.Ok(message);
    });
}

bool SetFalling(OrSetup_482_Doc& doc, int falling)
{
    return doc.EditObject(CAusgangData::kClass, [&] { return doc.GetKonfig()->SetFallingOutput(falling); });
}

// Selects the customer linearization by its sensor code, as a file holds it.
void SelectCustomer(OrSetup_482_Doc& doc)
{
    CKonfigParamData& k = *doc.GetKonfig();
    // The low four bits take code 15 while the high bits are kept. The byte is written directly,
    // outside EditObject.
    k.GetBlock()[CKonfigParamData::kOffType]
        = static_cast<uint8_t>((k.GetBlock()[CKonfigParamData::kOffType] & 0xF0) | 15);
}

bool SetTable(OrSetup_482_Doc& doc, float scale)
{
    // The section object is looked up before the edit. The five values get temperatures 0, 50, …,
    // 200 times scale, and the range is 0 to 200 times scale.
    auto* mani = dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
    return doc.EditObject(CKundLinMani::kClass, [&] {
        CKundLinData& t = *mani->GetKundLin();
        t.SetDefaults();
        const float values[] = { 100.0f, 119.4f, 138.5f, 157.3f, 175.9f };
        for (int i = 0; i < 5; ++i) {
            t.SetValue(i, values[i]);
            t.SetTemperature(i, static_cast<float>(i) * 50.0f * scale);
        }
        t.SetRangeStart(0);
        t.SetRangeEnd(200.0f * scale);
        return true;
    });
}

} // namespace

// Every way of changing what the computation reads leaves the device data
// that `k11ctl compute` derives from the saved settings.
TEST(DeviceDataRule, EveryChangeLeavesTheComputedDeviceData)
{
    Setups s;
    CServices& sv = s.env.services;
    // other and customer are source documents whose sections are copied by the cases below.
    auto other = s.New();
    ASSERT_TRUE(SetInput(*other, sv, 3, -50, 150));
    ASSERT_TRUE(SetFalling(*other, 1));
    auto customer = s.New();
    SelectCustomer(*customer);
    ASSERT_TRUE(SetTable(*customer, 1.0f));

    struct Case {
        const char* name;
        std::function<void(OrSetup_482_Doc&)> change;
    };
    const Case cases[] = {
        { "output falling", [](OrSetup_482_Doc& d) { EXPECT_TRUE(SetFalling(d, 1)); } },
        { "input after falling",
            [&](OrSetup_482_Doc& d) {
                EXPECT_TRUE(SetFalling(d, 1));
                EXPECT_TRUE(SetInput(d, sv, 1, 0, 300));
            } },
        { "undo input",
            [&](OrSetup_482_Doc& d) {
                EXPECT_TRUE(SetFalling(d, 1));
                EXPECT_TRUE(SetInput(d, sv, 1, 0, 300));
                d.OnEditUndo();
            } },
        { "redo output",
            [&](OrSetup_482_Doc& d) {
                EXPECT_TRUE(SetFalling(d, 1));
                EXPECT_TRUE(SetInput(d, sv, 1, 0, 300));
                d.OnEditUndo();
                d.OnEditUndo();
                // Two undos remove the input and then the output change, and the redo brings the
                // output change back.
                d.OnEditRedo();
            } },
        { "customer table",
            [](OrSetup_482_Doc& d) {
                // Selecting the customer input first makes the table edit reach the computation.
                SelectCustomer(d);
                EXPECT_TRUE(SetFalling(d, 1));
                EXPECT_TRUE(SetTable(d, 1.5f));
            } },
        { "dropped input",
            [&](OrSetup_482_Doc& d) {
                EXPECT_TRUE(d.CopySection(*other->FindObject(CEingangData::kClass)));
            } },
        { "dropped output",
            [&](OrSetup_482_Doc& d) {
                EXPECT_TRUE(d.CopySection(*other->FindObject(CAusgangData::kClass)));
            } },
        { "dropped customer table",
            [&](OrSetup_482_Doc& d) {
                SelectCustomer(d);
                EXPECT_TRUE(d.CopySection(*customer->FindObject(CKundLinMani::kClass)));
            } },
    };
    for (const Case& c : cases) {
        // Each case starts from a new document, so the changes of one case do not reach the next.
        auto doc = s.New();
        c.change(*doc);
        const std::vector<uint8_t> saved = doc->SaveToBytes();
        // FirstDifference gives "identical" when both byte vectors are the same.
        EXPECT_EQ(FirstDifference(saved, s.Computed(saved)), "identical") << c.name;
    }
}

TEST(DeviceDataRule, ARefusedComputationLeavesTheSetupAsItWas)
{
    // Without a sensor table nothing can be computed; the edit is not taken.
    TestServices env;
    CAppComputation computation(env.services);
    OrSetup_482_Doc doc(env.services, nullptr, nullptr, &computation);
    doc.OnNewDocument();
    const std::vector<uint8_t> before = doc.SaveToBytes();
    // The refusal is recorded with sensorTable set, while the flag, the saved bytes and the undo
    // history are unchanged.
    EXPECT_FALSE(SetFalling(doc, 1));
    bool sensorTable = false;
    EXPECT_TRUE(doc.LastComputeFailed(&sensorTable));
    EXPECT_TRUE(sensorTable);
    EXPECT_FALSE(doc.GetKonfig()->IsFallingOutput());
    EXPECT_EQ(FirstDifference(doc.SaveToBytes(), before), "identical");
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 0);
}

namespace {

// What the sections show, section by section.
std::map<std::string, std::string> Sections(OrSetup_482_Doc& d)
{
    const CKonfigParamData& k = *d.GetKonfig();
    // std::to_string turns flags and numbers into text with six decimals, so the joined strings
    // can be compared whole.
    auto n = [](double v) { return std::to_string(v); };
    const auto& table
        = dynamic_cast<CKundLinData*>(d.GetObjects().FindObject(CKundLinData::kClass))->GetBlock();
    return {
        { "CEingangData",
            n(k.IsResistanceInput()) + n(k.GetSensorIndex()) + n(k.GetConnection()) + n(k.IsFahrenheit())
                + n(k.GetLeadResistance()) + n(k.GetRangeStart()) + n(k.GetRangeEnd()) + n(k.GetOffset())
                + n(k.GetFilterIndex()) + n(k.IsExternalColdJunction()) },
        { "CAusgangData", n(k.GetOutputOption()) + n(k.IsFallingOutput()) },
        { "CKundLinMani", std::string(table.begin(), table.end()) },
        { "CTagNrData", k.GetTagNumber() },
        { "comment", d.GetDateiInfoText().GetText() },
    };
}

} // namespace

TEST(DeviceDataRule, ADroppedSectionChangesOnlyItself)
{
    Setups s;
    CServices& sv = s.env.services;
    auto source = s.New();
    ASSERT_TRUE(SetInput(*source, sv, 3, -50, 150));
    ASSERT_TRUE(SetTable(*source, 2.0f));
    ASSERT_TRUE(SetFalling(*source, 1));
    ASSERT_TRUE(
        source->EditObject(CTagNrData::kClass, [&] { return source->GetKonfig()->SetTagNumber("TT-42"); }));
    source->GetDateiInfoText().SetText("Quelle");
    const auto from = Sections(*source);

    for (const CClassDescriptor* cls : { &CEingangData::kClass, &CAusgangData::kClass, &CKundLinMani::kClass,
             &CTagNrData::kClass, &CDateiInfoTextData::kClass }) {
        auto target = s.New();
        ASSERT_TRUE(SetInput(*target, sv, 1, 0, 250));
        auto expected = Sections(*target);
        // The info text is keyed "comment", and the other sections use their class name.
        const std::string key = cls == &CDateiInfoTextData::kClass ? "comment" : cls->name;
        // Only the copied section is expected to take the source's content; all other sections
        // keep the target's.
        expected[key] = from.at(key);
        ASSERT_TRUE(target->CopySection(*source->FindObject(*cls))) << key;
        EXPECT_EQ(Sections(*target), expected) << key;
        const std::vector<uint8_t> saved = target->SaveToBytes();
        EXPECT_EQ(FirstDifference(saved, s.Computed(saved)), "identical") << key;
        target->OnEditUndo();
        // After undo the copied section no longer matches the source; the comment is not checked
        // here.
        if (cls != &CDateiInfoTextData::kClass) {
            EXPECT_NE(Sections(*target)[key], from.at(key)) << key;
        }
    }
}
