/*
 * Tests the customer linearization table dialog: pasting and editing cells in its grid, marking
 * and refusing bad cells and faulty tables, the chart of table and nodes, row operations, filling
 * from coefficients, CSV export and import with their undo steps, and storing the table into the
 * document as one undo step. Each test starts from a new document whose sensor is the customer
 * table. Dialogs are opened either directly or through CEditCommands::Run, with WhenModal hooks
 * set up before the call that opens them. Several checks compare the dialog's result with what
 * CKundLinImport's core functions produce.
 */
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QValueAxis>
#include <cmath>
#include <gtest/gtest.h>

#include "DialogTestEnv.h"
#include "app/CAppComputation.h"
#include "calc/CKundLinImport.h"
#include "calc/CallendarVanDusen.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/OrSetup_482_Doc.h"
#include "ondemand/CKennlinieDlg.h"
#include "platform/LanguageModule.h"
#include "ui/CEditCommands.h"
#include "ui/CKundLinDlg.h"
#include "ui/CKundLinFehlerDlg.h"
#include "ui/CKundLinGrid.h"
#include "ui/CKundLinKoeffDlg.h"

namespace {

// 39 points of a Pt100-like resistance sensor from -100 to 280 degC, as a
// spreadsheet copies them: decimal commas, semicolons and tabs mixed.
QString SpreadsheetBlock()
{
    QString text;
    for (int i = 0; i < 39; ++i) {
        const double t = -100.0 + 10.0 * i;
        // With A = 3.9083e-3 and B = -5.775e-7, -100 °C gives 100 * (1 - 0.39083 - 0.005775) =
        // 60.340 and 280 °C gives 204.905.
        const double r = 100.0 * (1.0 + 3.9083e-3 * t - 5.775e-7 * t * t);
        // Odd rows use a tab and even rows a semicolon, and every third row (0, 3, 6, ...) gets
        // decimal commas, so row 0 reads "60,340;-100,0".
        QString line = QString::number(r, 'f', 3) + (i % 2 ? QStringLiteral("\t") : QStringLiteral(";"))
            + QString::number(t, 'f', 1);
        if (i % 3 == 0)
            line.replace(QLatin1Char('.'), QLatin1Char(','));
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

// A new setup whose sensor is the customer linearization (resistance).
struct CustomerTableDialogTest : ::testing::Test {
    CustomerTableDialogTest()
    {
        doc.OnNewDocument();
        CKonfigParamData& k = *doc.GetKonfig();
        k.SetCheckFlag(1);
        k.SetSensorIndex(7);
        k.SetCheckFlag(0);
        // Looked up after the sensor change; the dialogs below take this table object by
        // reference.
        mani = dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
    }

    // Declared in this order because computation takes t.services and doc takes both, and members
    // are initialised in declaration order.
    DialogTestEnv t;
    CAppComputation computation { t.services };
    OrSetup_482_Doc doc { t.services, nullptr, nullptr, &computation };
    CKundLinMani* mani = nullptr;
};

TEST_F(CustomerTableDialogTest, PastedBlockFillsGridAndBadCellsAreMarked)
{
    CKundLinDlg dlg(t.env, *mani);
    CKundLinGrid* grid = dlg.Grid();
    // Ctrl+V at the current cell.
    QApplication::clipboard()->setText(SpreadsheetBlock());
    grid->setCurrentCell(0, 0);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(grid, &paste);
    // The grid shows four decimals with a decimal point, whatever separator was pasted. The 39
    // lines fill rows 0 to 38, and row 39 stays empty.
    EXPECT_EQ(grid->CellText(0, 0), "60.3400");
    EXPECT_EQ(grid->CellText(0, 1), "-100.0000");
    EXPECT_EQ(grid->CellText(38, 1), "280.0000");
    EXPECT_EQ(grid->CellText(39, 0), "");
    for (int r = 0; r < 39; ++r)
        EXPECT_FALSE(grid->IsBadCell(r, 0) || grid->IsBadCell(r, 1)) << r;

    // A cell that is no number stays as pasted, is marked and refuses OK.
    grid->PasteText(QStringLiteral("abc;12\n"), 39, 0);
    EXPECT_EQ(grid->CellText(39, 0), "abc");
    EXPECT_TRUE(grid->IsBadCell(39, 0));
    EXPECT_FALSE(grid->IsBadCell(39, 1));
    const std::vector<uint8_t> before = doc.SaveToBytes();
    dlg.show();
    // OK with a bad cell keeps the dialog open, shows a message, and moves the current cell to the
    // bad row. Nothing is written to the document, so its saved bytes stay the same.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(t.Shown(21827));
    EXPECT_EQ(grid->currentRow(), 39);
    EXPECT_EQ(doc.SaveToBytes(), before);

    // The number's unit may follow it, other text is refused; typing a
    // number clears the mark.
    grid->item(39, 0)->setText(QStringLiteral("12,5 Ohm"));
    EXPECT_FALSE(grid->IsBadCell(39, 0));
    grid->item(39, 0)->setText(QStringLiteral("12,5 Ohm!"));
    EXPECT_TRUE(grid->IsBadCell(39, 0));
    grid->item(39, 0)->setText(QStringLiteral("12,5"));
    EXPECT_FALSE(grid->IsBadCell(39, 0));
    dlg.reject();
}

TEST_F(CustomerTableDialogTest, BadTemperatureCellNamesTheDisplayUnitsText)
{
    // 21829 for degC, 21831 for degF (their limits differ: 21830, 21832).
    for (auto [fahrenheit, text] : { std::pair { 0, 21829u }, { 1, 21831u } }) {
        ASSERT_TRUE(doc.GetKonfig()->SetFahrenheit(fahrenheit));
        CKundLinDlg dlg(t.env, *mani);
        dlg.Grid()->PasteText(QStringLiteral("100;warm\n"), 0, 0);
        ASSERT_TRUE(dlg.Grid()->IsBadCell(0, 1));
        t.ui.Clear();
        dlg.show();
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(t.ui.Messages().size(), 1u);
        // The message is made of the unit's text, the 1-based row number, and a second text that
        // is the same for both units.
        EXPECT_EQ(t.ui.LastText(), t.Text(text) + " 1!\n" + t.Text(21828)) << fahrenheit;
        dlg.reject();
    }
}

TEST_F(CustomerTableDialogTest, TableFaultShowsErrorDialogAndMarksRow)
{
    // Each case gives the pasted block, the 1-based row the fault is reported for, and the detail
    // text. The faults are a repeated resistance in row 3, a temperature that drops in row 3, an
    // empty row 2 between filled rows, and row 2 without a temperature.
    const struct {
        const char* block;
        int row;
        unsigned detail;
    } cases[] = {
        { "10;0\n20;10\n20;20\n", 3, 21845 },
        { "10;0\n20;50\n30;40\n40;60\n", 3, 21846 },
        { "10;0\n;\n30;20\n", 2, 21843 },
        { "10;0\n20;\n", 2, 21842 },
    };
    for (const auto& c : cases) {
        CKundLinDlg dlg(t.env, *mani);
        dlg.Grid()->PasteText(QString::fromLatin1(c.block), 0, 0);
        dlg.show();
        bool shown = false;
        WhenModal<CKundLinFehlerDlg>([&](CKundLinFehlerDlg* e) {
            shown = true;
            EXPECT_TRUE(e->MainText().contains(QStringLiteral(": %1 !").arg(c.row)))
                << e->MainText().toStdString();
            EXPECT_EQ(e->DetailText().toStdString(), t.Text(c.detail));
            EXPECT_FALSE(e->DetailsShown());
            e->ToggleDetails();
            EXPECT_TRUE(e->DetailsShown());
            e->accept();
        });
        dlg.accept();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(dlg.isVisible());
        // MarkedRow is 1-based while the vertical header index is 0-based, hence c.row - 1 for the
        // tooltip.
        EXPECT_EQ(dlg.Grid()->MarkedRow(), c.row);
        EXPECT_EQ(dlg.Grid()->verticalHeaderItem(c.row - 1)->toolTip().toStdString(), t.Text(c.detail));
        // A refused table leaves the document's table undefined.
        EXPECT_FALSE(mani->GetKundLin()->IsDefined());
        dlg.reject();
    }
}

TEST_F(CustomerTableDialogTest, ComputeOpensChartOfTableAndNodes)
{
    CKundLinDlg dlg(t.env, *mani);
    dlg.Grid()->PasteText(SpreadsheetBlock(), 0, 0);
    dlg.show();
    bool shown = false;
    WhenModal<CKennlinieDlg>([&](CKennlinieDlg* chart) {
        shown = true;
        EXPECT_TRUE(chart->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(chart->Series(0)->count(), 39);
        EXPECT_EQ(chart->Series(1)->count(), 40);
        EXPECT_NEAR(chart->Axis(1)->min(), -100.0, 1e-3);
        EXPECT_NEAR(chart->Axis(1)->max(), 280.0, 1e-3);
        EXPECT_EQ(chart->Axis(2)->min(), 4.0);
        EXPECT_EQ(chart->Axis(2)->max(), 20.0);
        // The resistance axis covers the pasted values, 60.340 to 204.905, with some room on both
        // sides.
        EXPECT_LT(chart->Axis(0)->min(), 60.35);
        EXPECT_GT(chart->Axis(0)->max(), 204.9);
        EXPECT_EQ(chart->Series(1)->pen().color(), QColor(0, 0, 255));
        chart->accept();
    });
    // Button c1865 opens the chart, and the hook above runs in the chart's modal loop.
    dlg.findChild<QToolButton*>(QStringLiteral("c1865"))->click();
    EXPECT_TRUE(shown);
    // Nothing reaches the document from the chart.
    EXPECT_FALSE(mani->GetKundLin()->IsDefined());
    dlg.reject();
}

TEST_F(CustomerTableDialogTest, OkStoresTableRecomputesAndUndoRestores)
{
    // A copy is taken first, so the recompute and the undo can be detected by comparing against
    // it.
    const CKonfigParamData::Block konfigBefore = doc.GetKonfig()->GetBlock();
    WhenModal<CKundLinDlg>([&](CKundLinDlg* dlg) {
        dlg->Grid()->PasteText(SpreadsheetBlock(), 0, 0);
        dlg->accept();
        EXPECT_FALSE(dlg->isVisible()) << t.ui.LastText();
        if (dlg->isVisible())
            dlg->reject();
    });
    // Run opens the dialog modally. The hook pastes and confirms, and if OK is refused it rejects,
    // so that Run still returns.
    ASSERT_TRUE(CEditCommands::Run(doc, CEditCommands::kCustomerTable, t.env, nullptr));
    const CKundLinData& table = *mani->GetKundLin();
    EXPECT_NEAR(table.GetValue(0), 60.34, 1e-3);
    EXPECT_NEAR(table.GetRangeEnd(), 280.0, 1e-3);
    // OK stores the table and recomputes the configuration through the computation given to doc;
    // together they count as one undo step.
    EXPECT_NE(doc.GetKonfig()->GetBlock(), konfigBefore); // recomputed for the new table
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 1);

    doc.OnEditUndo();
    // One undo brings back both the undefined table and the old configuration block.
    EXPECT_FALSE(mani->GetKundLin()->IsDefined());
    EXPECT_EQ(doc.GetKonfig()->GetBlock(), konfigBefore);
}

TEST_F(CustomerTableDialogTest, ButtonsShowTheModulesPicturesAndTips)
{
    LanguageModule module;
    ASSERT_TRUE(module.Load(K11_BIN_DIR "/", "qsnk11_d"));
    const CDialogEnv env { t.services, &module };
    // The env built with the loaded module is handed to the dialog, so the pictures and tips come
    // from that module.
    CKundLinDlg dlg(env, *mani);
    const std::pair<const char*, unsigned> buttons[]
        = { { "c1862", 21837 }, { "c1863", 21838 }, { "c1864", 21840 }, { "c1865", 21839 } };
    for (const auto& [name, tip] : buttons) {
        auto* b = Control<QToolButton>(&dlg, name);
        EXPECT_FALSE(b->icon().isNull()) << name;
        EXPECT_EQ(b->toolTip().toStdString(), t.Text(tip)) << name;
    }
}

TEST_F(CustomerTableDialogTest, RowOperationsFillAndClear)
{
    CKundLinDlg dlg(t.env, *mani);
    CKundLinGrid* grid = dlg.Grid();
    // Three rows are pasted and row 39 is filled, so the shift at both ends of the grid can be
    // seen.
    grid->PasteText(QStringLiteral("1;10\n2;20\n3;30\n"), 0, 0);
    grid->SetCellText(39, 0, QStringLiteral("99"));
    grid->setCurrentCell(1, 0);
    // Insert at the current row 1: the grid keeps 40 rows, the rows below move down by one, and
    // row 39's 99 is dropped.
    dlg.OnInsertRow();
    EXPECT_EQ(grid->rowCount(), 40);
    EXPECT_EQ(grid->CellText(1, 0), "");
    EXPECT_EQ(grid->CellText(2, 0), "2.0000");
    EXPECT_EQ(grid->CellText(39, 0), ""); // the last row fell out
    grid->setCurrentCell(0, 0);
    // Delete at row 0 moves the rows up and still leaves 40 rows.
    dlg.OnDeleteRow();
    EXPECT_EQ(grid->rowCount(), 40);
    EXPECT_EQ(grid->CellText(0, 0), "");
    EXPECT_EQ(grid->CellText(1, 0), "2.0000");

    // In the fill dialog, c1502 is the start and c1503 the end. An end of 5, below the start of
    // 10, is refused and the dialog stays open. An end of 49 fills all 40 rows in steps of (49 -
    // 10) / 39 = 1 and leaves the temperature column empty.
    WhenModal<QDialog>([&](QDialog* fill) {
        fill->findChild<QLineEdit*>(QStringLiteral("c1502"))->setText(QStringLiteral("10"));
        fill->findChild<QLineEdit*>(QStringLiteral("c1503"))->setText(QStringLiteral("5"));
        fill->accept();
        EXPECT_TRUE(fill->isVisible());
        EXPECT_TRUE(t.Shown(21862));
        fill->findChild<QLineEdit*>(QStringLiteral("c1503"))->setText(QStringLiteral("49"));
        fill->accept();
    });
    dlg.OnFillValues();
    EXPECT_EQ(grid->CellText(0, 0), "10.0000");
    EXPECT_EQ(grid->CellText(1, 0), "11.0000");
    EXPECT_EQ(grid->CellText(39, 0), "49.0000");
    EXPECT_EQ(grid->CellText(0, 1), "");

    dlg.OnClearTable();
    for (int r = 0; r < 40; ++r)
        EXPECT_EQ(grid->CellText(r, 0) + grid->CellText(r, 1), "") << r;
}

TEST_F(CustomerTableDialogTest, CoefficientsFillOneUndoStepAsTheCoreDoes)
{
    CKundLinMani expected;
    // Copy of the table object taken before the dialog, used as input for the core functions
    // below.
    expected.Assign(*mani);
    WhenModal<CKundLinDlg>([&](CKundLinDlg* dlg) {
        CKundLinGrid* grid = dlg->Grid();
        WhenModal<CKundLinKoeffDlg>([&](CKundLinKoeffDlg* cvd) {
            // The coefficient dialog opens with the standard A, 40 points and a 0..100 °C range.
            EXPECT_EQ(cvd->Field(1)->text(), "0.0039083");
            EXPECT_EQ(cvd->Points()->value(), 40);
            EXPECT_EQ(cvd->findChild<QLabel*>(QStringLiteral("range"))->text(), "0.0 ... 100.0 °C");
            // An R0 of 0 is refused with kBadR0, and the dialog stays open.
            cvd->Field(0)->setText(QStringLiteral("0"));
            cvd->accept();
            EXPECT_TRUE(cvd->isVisible());
            EXPECT_TRUE(t.Shown(CKundLinImport::kBadR0));
            cvd->Field(0)->setText(QStringLiteral("100"));
            cvd->Field(1)->setText(QStringLiteral("1"));
            // The A of 1 is overwritten by the standard values, so the table follows the standard
            // curve: at 100 °C, r = 100 * (1 + 0.39083 - 0.005775) = 138.5055.
            cvd->OnStandardValues();
            // 11 points over 0..100 °C give rows 0 to 10 in steps of 10 °C, and row 11 stays
            // empty.
            cvd->Points()->setValue(11);
            cvd->accept();
        });
        dlg->findChild<QPushButton*>(QStringLiteral("cvd"))->click();
        EXPECT_EQ(grid->CellText(0, 0), "100.0000");
        EXPECT_EQ(grid->CellText(10, 0), "138.5055");
        EXPECT_EQ(grid->CellText(10, 1), "100.0000");
        EXPECT_EQ(grid->CellText(11, 0), "");
        QUndoStack* undo = dlg->UndoStack();
        // The whole fill is one undo step, and its name also appears in the undo button's tooltip.
        ASSERT_EQ(undo->count(), 1);
        EXPECT_EQ(undo->undoText(), "Aus Koeffizienten");
        EXPECT_EQ(Control<QToolButton>(dlg, "undo")->toolTip(), "Rückgängig: Aus Koeffizienten");
        undo->undo();
        EXPECT_EQ(grid->CellText(0, 0), "");
        undo->redo();
        EXPECT_EQ(grid->CellText(10, 0), "138.5055");
        dlg->accept();
        if (dlg->isVisible())
            dlg->reject();
    });
    ASSERT_TRUE(CEditCommands::Run(doc, CEditCommands::kCustomerTable, t.env, nullptr));
    // k11ctl fills through the same core functions: the same table.
    CKundLinTabelle table;
    std::string message;
    // The same 11-point standard curve with R0 = 100, run through the core functions, must give
    // the same stored block as the dialog did.
    ASSERT_TRUE(CKundLinImport::FromCoefficients(
        t.services, expected, CallendarVanDusen::Standard(100.0), 11, table, message));
    ASSERT_TRUE(CKundLinImport::Store(t.services, table, expected, message));
    EXPECT_EQ(mani->GetKundLin()->GetBlock(), expected.GetKundLin()->GetBlock());
}

// Export and import again restore the grid; a paste, a clear and an import
// are one step each; a refused import changes nothing.
TEST_F(CustomerTableDialogTest, CsvExportImportAndRefusal)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("t.csv"));
    CKundLinDlg dlg(t.env, *mani);
    CKundLinGrid* grid = dlg.Grid();
    QUndoStack* undo = dlg.UndoStack();
    QApplication::clipboard()->setText(SpreadsheetBlock());
    grid->setCurrentCell(0, 0);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(grid, &paste);
    QApplication::processEvents();
    ASSERT_EQ(undo->count(), 1);
    EXPECT_EQ(undo->undoText(), "Zellen bearbeiten");
    // Grid text after the paste, kept to compare against after the import and after the undo.
    const QStringList filled = dlg.Snapshot();

    ASSERT_TRUE(dlg.ExportFile(csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with a UTF-8 byte order mark and a header, uses CRLF line ends, semicolons
    // and decimal commas, and drops trailing zeros, so 60.3400 is written as 60,34.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFR / Ohm;T / \xC2\xB0"
                                 "C\r\n60,34;-100\r\n"))
        << bytes.left(40).toStdString();
    dlg.OnClearTable();
    EXPECT_EQ(undo->undoText(), "Tabelle leeren");
    ASSERT_TRUE(dlg.ImportFile(csv));
    EXPECT_EQ(dlg.Snapshot(), filled);
    // Paste, clear and import make three undo steps.
    EXPECT_EQ(undo->count(), 3);
    EXPECT_EQ(undo->undoText(), "Importieren");

    QFile bad(dir.filePath(QStringLiteral("bad.csv")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The third line holds only the single field "110,5", and the import refuses the file with the
    // cannot-import text followed by the mixed-separators text.
    bad.write("R / Ohm;T / \xC2\xB0"
              "C\n100;0\n110,5\n");
    bad.close();
    dlg.OnClearTable();
    const QStringList cleared = dlg.Snapshot();
    EXPECT_FALSE(dlg.ImportFile(bad.fileName()));
    // rfind(x, 0) == 0 checks that the message starts with the cannot-import text.
    EXPECT_EQ(t.ui.LastText().rfind(t.Text(CKundLinImport::kCannotImport), 0), 0u) << t.ui.LastText();
    EXPECT_NE(t.ui.LastText().find(t.Text(CKundLinImport::kMixedSeparators)), std::string::npos);
    EXPECT_EQ(dlg.Snapshot(), cleared);
    // Only the second clear added a step; the refused import added none.
    EXPECT_EQ(undo->count(), 4);
    undo->undo();
    // Undoing that clear brings back the imported grid, which equals the pasted one.
    EXPECT_EQ(dlg.Snapshot(), filled);
    dlg.reject();
}

} // namespace
