/*
 * Drives the input dialog CEingangDlg and the output dialog CAusgangDlg on a fresh setup and
 * checks what their controls show and what reaches the document. Controls are looked up by object
 * name through Control. A test either builds the dialog directly or uses WhenModal to act on it
 * once CEditCommands::Run opens it. Some tests compare the parameter block the dialog writes with
 * the block that the k11ctl tool writes for the same entries, run as a separate process on a saved
 * copy. A refused input must leave the dialog open, the document's bytes unchanged and no undo
 * step recorded.
 */
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#include "DialogTestEnv.h"
#include "app/CAppComputation.h"
#include "model/CKonfigParamData.h"
#include "model/OrSetup_482_Doc.h"
#include "ui/CAusgangDlg.h"
#include "ui/CEditCommands.h"
#include "ui/CEingangDlg.h"
#include "ui/CIndexComboBox.h"

namespace {

// A new setup (Pt100 DIN, 0..100 degC) with the input dialog on its block.
struct InputDialogTest : ::testing::Test {
    // OnNewDocument gives every test the same start that the first checks rely on: resistance
    // input, sensor key 0 and range 0.0 to 100.0.
    InputDialogTest() { doc.OnNewDocument(); }

    // These helpers search dlg, so each test points dlg at its dialog before calling them.
    QString Text(const char* name) { return Control<QLineEdit>(dlg, name)->text(); }
    void Type(const char* name, const QString& text) { Control<QLineEdit>(dlg, name)->setText(text); }
    void Click(const char* name) { Control<QRadioButton>(dlg, name)->click(); }
    CIndexComboBox* Sensors() { return Control<CIndexComboBox>(dlg, "c1037"); }
    // Keys of the sensor combo in row order, read from each item's data, for comparison with
    // Offered.
    std::vector<int> SensorKeys()
    {
        std::vector<int> keys;
        for (int i = 0; i < Sensors()->count(); ++i)
            keys.push_back(Sensors()->itemData(i).toInt());
        return keys;
    }

    // Keys that CKonfigParamData lists for resistance (true) or thermocouple (false) inputs, in
    // its order; the dialog must offer exactly these.
    static std::vector<int> Offered(bool resistance)
    {
        std::vector<int> keys;
        for (const auto& c : CKonfigParamData::GetSelectionList(resistance))
            keys.push_back(c.index);
        return keys;
    }

    DialogTestEnv t;
    // Members are built in declaration order, so t exists before doc takes t.services.
    OrSetup_482_Doc doc { t.services };
    QWidget* dlg = nullptr;
};

TEST_F(InputDialogTest, ClassSwitchRefillsSensorListAndRange)
{
    CEingangDlg d(t.env, *doc.GetKonfig());
    dlg = &d;
    // c1074 is the cold-junction temperature in Drive's mapping; it is disabled for resistance
    // input.
    EXPECT_EQ(SensorKeys(), Offered(true));
    EXPECT_EQ(Sensors()->count(), 3);
    EXPECT_EQ(Sensors()->GetCurSelKey(), 0);
    EXPECT_EQ(Text("c1068"), "0.0");
    EXPECT_EQ(Text("c1069"), "100.0");
    EXPECT_FALSE(Control<QLineEdit>(dlg, "c1074")->isEnabled());

    Click("c1087"); // thermocouple
    EXPECT_EQ(SensorKeys(), Offered(false));
    // Switching class picks key 1 and loads its range of -210.0 to 1200.0 and a cold-junction
    // temperature of 0.0.
    EXPECT_EQ(Sensors()->GetCurSelKey(), 1); // type J
    EXPECT_EQ(Text("c1068"), "-210.0");
    EXPECT_EQ(Text("c1069"), "1200.0");
    EXPECT_EQ(Text("c1074"), "0.0");
    // c1085 is connection "2" in Drive's mapping. It is disabled for thermocouples, while c1072,
    // the external cold junction, becomes available.
    EXPECT_FALSE(Control<QRadioButton>(dlg, "c1085")->isEnabled());
    EXPECT_TRUE(Control<QRadioButton>(dlg, "c1072")->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(dlg, "c1074")->isEnabled()); // internal cold junction
    // Only an external cold junction enables the temperature field.
    Click("c1072");
    EXPECT_TRUE(Control<QLineEdit>(dlg, "c1074")->isEnabled());

    Click("c1086"); // back to resistance thermometers
    EXPECT_EQ(SensorKeys(), Offered(true));
    // Choosing key 3 replaces the range with that sensor's range of -200.0 to 250.0.
    Sensors()->SetCurSelKey(3); // Pt 1000
    EXPECT_EQ(Text("c1068"), "-200.0");
    EXPECT_EQ(Text("c1069"), "250.0");
    EXPECT_FALSE(Control<QLineEdit>(dlg, "c1070")->isEnabled());
    Click("c1085"); // lead resistance only with this connection
    EXPECT_TRUE(Control<QLineEdit>(dlg, "c1070")->isEnabled());
}

TEST_F(InputDialogTest, UnitSwitchConvertsShownValues)
{
    CEingangDlg d(t.env, *doc.GetKonfig());
    dlg = &d;
    Type("c1073", "1,0"); // a comma is a decimal separator too
    // The switch to c1067 converts all three fields: 0 becomes 32, 100 becomes 212, and the offset
    // 1.0 scales by 1.8 without the 32 shift.
    Click("c1067");
    EXPECT_EQ(Text("c1068"), "32.0");
    EXPECT_EQ(Text("c1069"), "212.0");
    EXPECT_EQ(Text("c1073"), "1.8");
    EXPECT_EQ(Control<QLabel>(dlg, "c1559")->text(), QString::fromUtf8("°F"));
    EXPECT_TRUE(Control<QLabel>(dlg, "c1171")->text().contains(QString::fromUtf8("°F")));
    // Switching back restores the values exactly, shown to one decimal.
    Click("c1066");
    EXPECT_EQ(Text("c1068"), "0.0");
    EXPECT_EQ(Text("c1069"), "100.0");
    EXPECT_EQ(Text("c1073"), "1.0");

    // A field that is no number stops the switch: message, choice set back.
    Type("c1069", "1OO");
    // "1OO" holds letters O. The switch is refused with 23614, the Celsius button is checked
    // again, the start keeps its value and focus goes to the bad field.
    Click("c1067");
    EXPECT_TRUE(t.Shown(23614));
    EXPECT_TRUE(Control<QRadioButton>(dlg, "c1066")->isChecked());
    EXPECT_EQ(Text("c1068"), "0.0");
    EXPECT_EQ(d.focusWidget(), Control<QWidget>(dlg, "c1069"));
    // While the bad text remains, choosing key 3 does not take hold and the combo still reports
    // key 0.
    Sensors()->SetCurSelKey(3);
    EXPECT_EQ(Sensors()->GetCurSelKey(), 0);
}

// Characters that can never make a number are refused as typed; what is
// left incomplete is refused on OK with the field's name, the field in focus.
TEST_F(InputDialogTest, NumberFieldsRefuseLettersAsTypedAndNameTheFieldOnOk)
{
    CEingangDlg d(t.env, *doc.GetKonfig());
    dlg = &d;
    // The range-start field. type sends each character as a key press, so the field's input filter
    // sees it, which setText would bypass.
    auto* start = Control<QLineEdit>(dlg, "c1068");
    auto type = [start](const QString& keys) {
        start->clear();
        for (const QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(start, &press);
        }
        return start->text();
    };
    // Stray letters are dropped. A second decimal mark, dot or comma, is dropped ("1..2" keeps
    // "1.2", "1,2.3" keeps "1,23"). An e with no digit before it is dropped.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        { "1x2abc,5e3", "12,5e3" },
        { "-12.5", "-12.5" },
        { "+.5", "+.5" },
        { "1..2", "1.2" },
        { "1,2.3", "1,23" },
        { "e5", "5" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(type(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept)) << c.typed;

    // Each of these passes the filter, even the empty field, but OK refuses it with the field's
    // name put before message 23614.
    for (const char* incomplete : { "-", "1e", "" }) {
        // Clearing the recorded messages makes LastText the one from this accept.
        t.ui.Clear();
        type(QString::fromLatin1(incomplete));
        d.accept();
        EXPECT_EQ(t.ui.LastText(), "Messbereichsanfang: " + t.Text(23614)) << incomplete;
        EXPECT_EQ(d.focusWidget(), start);
    }
}

// The dialog follows the buttons' state, not clicks: a choice made by the
// keyboard or an assistive tool updates it as a click does.
TEST_F(InputDialogTest, ChoicesFollowTheButtonsState)
{
    CEingangDlg d(t.env, *doc.GetKonfig());
    dlg = &d;
    // setChecked sends no click signal, yet the list and range still change.
    Control<QRadioButton>(dlg, "c1087")->setChecked(true); // thermocouple
    EXPECT_EQ(SensorKeys(), Offered(false));
    EXPECT_EQ(Text("c1068"), "-210.0");
    EXPECT_TRUE(Control<QRadioButton>(dlg, "c1072")->isEnabled());
    // The cold-junction temperature was 0.0 in Celsius, so 32.0 shows it was converted.
    Control<QRadioButton>(dlg, "c1067")->setChecked(true); // degF
    EXPECT_EQ(Text("c1074"), "32.0");
    Control<QRadioButton>(dlg, "c1086")->setChecked(true);
    Control<QRadioButton>(dlg, "c1085")->setChecked(true);
    EXPECT_TRUE(Control<QLineEdit>(dlg, "c1070")->isEnabled());
}

TEST_F(InputDialogTest, RefusedValueKeepsDialogOpenAndDocumentUnchanged)
{
    // Snapshot of the saved bytes; each refusal below must leave them equal.
    const std::vector<uint8_t> before = doc.SaveToBytes();
    // Each row gives the start, end and offset to enter, the message number expected and the
    // control that must then hold focus.
    const struct {
        const char* start;
        const char* end;
        const char* offset;
        unsigned message;
        const char* focus;
    } cases[] = {
        { "-500", "100", "0", 21782, "c1068" },
        { "0", "9000", "0", 21783, "c1069" },
        { "abc", "100", "0", 23614, "c1068" },
        { "0", "", "0", 23614, "c1069" },
        { "50", "20", "0", 21904, "c1068" },
        { "0", "8", "0", 21775, "c1069" },
        { "0", "100", "5000", 21784, "c1073" },
    };
    for (const auto& c : cases) {
        t.ui.Clear();
        // WhenModal runs the lambda on the dialog that Run opens; the lambda closes it with
        // reject, so Run returns false.
        WhenModal<CEingangDlg>([&](CEingangDlg* d) {
            dlg = d;
            Type("c1068", c.start);
            Type("c1069", c.end);
            Type("c1073", c.offset);
            // accept refuses here: the dialog stays visible, focus is on the named field and the
            // entered text stays.
            d->accept();
            EXPECT_TRUE(d->isVisible()) << c.message;
            EXPECT_EQ(d->focusWidget(), Control<QWidget>(d, c.focus)) << c.message;
            EXPECT_EQ(Text("c1068"), c.start); // the values entered stay
            d->reject();
        });
        // The message recorded during accept, the identical bytes and zero undo steps show that
        // nothing reached the document.
        EXPECT_FALSE(CEditCommands::Run(doc, CEditCommands::kInput, t.env, nullptr));
        EXPECT_TRUE(t.Shown(c.message)) << c.message << " " << t.ui.LastText();
        EXPECT_EQ(doc.SaveToBytes(), before) << c.message;
        EXPECT_EQ(doc.GetObjects().GetUndoCount(), 0);
    }
}

// Entries in the order a user makes them; k11ctl set applies the same ones.
struct Entry {
    // Key names match those that k11ctl set takes as key=value arguments.
    const char* key;
    const char* value;
};

// Applies the entries in a fixed order, not the given one: unit, class, sensor, connection, cold
// junction, then text fields, then filter. Switching class refills the sensors and range, and
// switching unit converts shown values. Either would overwrite text typed before it, so text comes
// after both.
void Drive(CEingangDlg* d, const std::vector<Entry>& entries)
{
    // The map keeps the last value given for a key.
    std::map<std::string, std::string> v;
    for (const Entry& e : entries)
        v[e.key] = e.value;
    auto click = [d](const char* name) { Control<QRadioButton>(d, name)->click(); };
    auto type = [d](const char* name, const std::string& text) {
        Control<QLineEdit>(d, name)->setText(QString::fromStdString(text));
    };
    if (v.count("unit"))
        click(v["unit"] == "F" ? "c1067" : "c1066");
    if (v.count("input"))
        click(v["input"] == "tc" ? "c1087" : "c1086");
    if (v.count("sensor"))
        Control<CIndexComboBox>(d, "c1037")->SetCurSelKey(std::stoi(v["sensor"]));
    if (v.count("connection"))
        click(v["connection"] == "2" ? "c1085" : v["connection"] == "1" ? "c1084" : "c1088");
    if (v.count("cold-junction"))
        click(v["cold-junction"] == "external" ? "c1072" : "c1071");
    const std::pair<const char*, const char*> edits[] = { { "lead", "c1070" }, { "range-start", "c1068" },
        { "range-end", "c1069" }, { "offset", "c1073" }, { "cj-temp", "c1074" } };
    for (const auto& [key, control] : edits)
        if (v.count(key))
            type(control, v[key]);
    if (v.count("filter"))
        Control<CIndexComboBox>(d, "c2116")->SetCurSelKey(std::stoi(v["filter"]));
}

TEST_F(InputDialogTest, OkComputesTheBlockThatK11ctlSetComputes)
{
    // One resistance setup in Fahrenheit with connection 2 and a lead value, and one thermocouple
    // setup with an external cold junction.
    const std::vector<std::vector<Entry>> setups = {
        { { "unit", "F" }, { "sensor", "3" }, { "connection", "2" }, { "lead", "5.5" },
            { "range-start", "-58" }, { "range-end", "302" }, { "offset", "0.9" }, { "filter", "3" } },
        { { "input", "tc" }, { "sensor", "4" }, { "cold-junction", "external" }, { "range-start", "0" },
            { "range-end", "600" }, { "offset", "-1.5" }, { "cj-temp", "20" }, { "filter", "5" } },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // a holds the starting setup and is never overwritten here. b receives k11ctl's result each
    // round.
    const std::string a = dir.filePath(QStringLiteral("a.736")).toStdString();
    const std::string b = dir.filePath(QStringLiteral("b.736")).toStdString();
    ASSERT_TRUE(doc.OnSaveDocument(a));
    for (const auto& entries : setups) {
        QStringList args { QStringLiteral("set"), QString::fromStdString(a) };
        for (const Entry& e : entries)
            args << QString::fromLatin1(e.key) + QLatin1Char('=') + QString::fromLatin1(e.value);
        args << QStringLiteral("-o") << QString::fromStdString(b);
        QProcess ctl;
        ctl.start(QStringLiteral(K11_BIN_DIR "/k11ctl"), args);
        ASSERT_TRUE(ctl.waitForFinished(30000));
        // A nonzero exit fails with the tool's error output.
        ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
        OrSetup_482_Doc expected(t.services);
        ASSERT_TRUE(expected.OnOpenDocument(b));

        OrSetup_482_Doc edited(t.services);
        ASSERT_TRUE(edited.OnOpenDocument(a));
        WhenModal<CEingangDlg>([&](CEingangDlg* d) {
            Drive(d, entries);
            d->accept();
            EXPECT_FALSE(d->isVisible()) << t.ui.LastText();
            if (d->isVisible())
                d->reject();
        });
        ASSERT_TRUE(CEditCommands::Run(edited, CEditCommands::kInput, t.env, nullptr));
        // The whole block must equal k11ctl's block. The first entry's key names the setup that
        // failed.
        EXPECT_EQ(edited.GetKonfig()->GetBlock(), expected.GetKonfig()->GetBlock()) << entries[0].key;
        EXPECT_EQ(edited.GetObjects().GetUndoCount(), 1);
        EXPECT_TRUE(edited.IsModified());
        // Undo restores the input settings (the computed values wait for the
        // next computation).
        edited.OnEditUndo();
        // A fresh load of a gives the values from before the edit.
        OrSetup_482_Doc original(t.services);
        ASSERT_TRUE(original.OnOpenDocument(a));
        const CKonfigParamData& now = *edited.GetKonfig();
        const CKonfigParamData& was = *original.GetKonfig();
        EXPECT_EQ(now.IsResistanceInput(), was.IsResistanceInput());
        EXPECT_EQ(now.GetSensorIndex(), was.GetSensorIndex());
        EXPECT_EQ(now.IsFahrenheit(), was.IsFahrenheit());
        EXPECT_EQ(now.GetRangeStart(), was.GetRangeStart());
        EXPECT_EQ(now.GetRangeEnd(), was.GetRangeEnd());
        EXPECT_EQ(now.GetOffset(), was.GetOffset());
        EXPECT_EQ(now.GetFilterIndex(), was.GetFilterIndex());
        EXPECT_EQ(now.IsExternalColdJunction(), was.IsExternalColdJunction());
    }
}

TEST_F(InputDialogTest, FallingInTheOutputDialogSavesWhatK11ctlSetFallingSaves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string a = dir.filePath(QStringLiteral("a.736")).toStdString();
    const std::string b = dir.filePath(QStringLiteral("b.736")).toStdString();
    ASSERT_TRUE(doc.OnSaveDocument(a));
    // k11ctl writes to b the result of setting falling=1 on a.
    QProcess ctl;
    ctl.start(QStringLiteral(K11_BIN_DIR "/k11ctl"),
        { QStringLiteral("set"), QString::fromStdString(a), QStringLiteral("falling=1"), QStringLiteral("-o"),
            QString::fromStdString(b) });
    ASSERT_TRUE(ctl.waitForFinished(30000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
    OrSetup_482_Doc expected(t.services);
    ASSERT_TRUE(expected.OnOpenDocument(b));

    // The document as the program has it: with the application's computation.
    CAppComputation computation(t.services);
    // With the computation attached, the edit also changes the table, as the last check expects.
    // The two middle arguments stay null.
    OrSetup_482_Doc edited(t.services, nullptr, nullptr, &computation);
    ASSERT_TRUE(edited.OnOpenDocument(a));
    WhenModal<CAusgangDlg>([](CAusgangDlg* d) {
        Control<QRadioButton>(d, "c2107")->click(); // "fallend"
        d->accept();
    });
    ASSERT_TRUE(CEditCommands::Run(edited, CEditCommands::kOutput, t.env, nullptr));
    // Saving over a and reloading checks what reaches the file, not only the document in memory.
    ASSERT_TRUE(edited.OnSaveDocument(a));
    OrSetup_482_Doc saved(t.services);
    ASSERT_TRUE(saved.OnOpenDocument(a));
    EXPECT_TRUE(saved.GetKonfig()->IsFallingOutput());
    EXPECT_EQ(saved.GetKonfig()->GetBlock(), expected.GetKonfig()->GetBlock());
    EXPECT_NE(saved.GetKonfig()->GetTable(), doc.GetKonfig()->GetTable()) << "the table is inverted";
}

TEST_F(InputDialogTest, RefusedComputationKeepsDialogOpenWithValuesEntered)
{
    // Without a sensor table the computation cannot run.
    QTemporaryDir empty;
    // The same services as the fixture, but with the empty folder as the last argument, so no
    // sensor table is found.
    CServices services { t.profile, t.strings, t.ui, t.clock, empty.path().toStdString() + "/" };
    const CDialogEnv env { services, nullptr };
    const CKonfigParamData::Block before = doc.GetKonfig()->GetBlock();
    WhenModal<CEingangDlg>([&](CEingangDlg* d) {
        dlg = d;
        Type("c1069", "150");
        d->accept();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Text("c1069"), "150");
        d->reject();
    });
    EXPECT_FALSE(CEditCommands::Run(doc, CEditCommands::kInput, env, nullptr));
    // Message 21888 is a format with %s; only the text before %s is expected at the start of the
    // last message.
    const std::string cannotOpen = t.Text(21888).substr(0, t.Text(21888).find("%s"));
    // rfind with position 0 returns 0 only when LastText begins with that prefix.
    EXPECT_EQ(t.ui.LastText().rfind(cannotOpen, 0), 0u) << t.ui.LastText();
    EXPECT_EQ(doc.GetKonfig()->GetBlock(), before);
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 0);
}

TEST_F(InputDialogTest, CustomerLinearizationOpensWithoutSensorAndRefusesOk)
{
    CKonfigParamData& k = *doc.GetKonfig();
    // Keeps the high four bits of the kOffType byte and sets the low four to 15, which
    // IsCustomerLinearization must then report.
    k.GetBlock()[CKonfigParamData::kOffType]
        = static_cast<uint8_t>((k.GetBlock()[CKonfigParamData::kOffType] & 0xF0) | 15);
    ASSERT_TRUE(k.IsCustomerLinearization());
    const CKonfigParamData::Block before = k.GetBlock();
    CEingangDlg d(t.env, k);
    dlg = &d;
    // No listed sensor fits, so the combo shows no selection.
    EXPECT_EQ(Sensors()->GetCurSelKey(), -1);
    // Shown first, so that isVisible after accept tells whether the dialog stayed open.
    d.show();
    d.accept();
    EXPECT_TRUE(d.isVisible());
    // OK is refused with 21778, focus goes to the sensor combo and the block is unchanged.
    EXPECT_TRUE(t.Shown(21778));
    EXPECT_EQ(d.focusWidget(), Sensors());
    EXPECT_EQ(k.GetBlock(), before);
    d.reject();
}

} // namespace
