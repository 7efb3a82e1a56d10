#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <QToolButton>
#include <QValueAxis>
#include <cmath>
#include <gtest/gtest.h>

#include "DialogTestEnv.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/OrSetup_482_Doc.h"
#include "platform/LanguageModule.h"
#include "ui/CEditCommands.h"
#include "ui/CKennlinieDlg.h"
#include "ui/CKundLinDlg.h"
#include "ui/CKundLinFehlerDlg.h"
#include "ui/CKundLinGrid.h"

namespace {

// 39 points of a Pt100-like resistance sensor from -100 to 280 degC, as a
// spreadsheet copies them: decimal commas, semicolons and tabs mixed.
QString SpreadsheetBlock()
{
    QString text;
    for (int i = 0; i < 39; ++i) {
        const double t = -100.0 + 10.0 * i;
        const double r = 100.0 * (1.0 + 3.9083e-3 * t - 5.775e-7 * t * t);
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
        mani = dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
    }

    DialogTestEnv t;
    OrSetup_482_Doc doc { t.services };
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
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(t.Shown(21827));
    EXPECT_EQ(grid->currentRow(), 39);
    EXPECT_EQ(doc.SaveToBytes(), before);

    // Text after the number is refused as well; typing a number clears the mark.
    grid->item(39, 0)->setText(QStringLiteral("12,5 Ohm"));
    EXPECT_TRUE(grid->IsBadCell(39, 0));
    grid->item(39, 0)->setText(QStringLiteral("12,5"));
    EXPECT_FALSE(grid->IsBadCell(39, 0));
    dlg.reject();
}

TEST_F(CustomerTableDialogTest, TableFaultShowsErrorDialogAndMarksRow)
{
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
        EXPECT_EQ(dlg.Grid()->MarkedRow(), c.row);
        EXPECT_EQ(dlg.Grid()->verticalHeaderItem(c.row - 1)->toolTip().toStdString(), t.Text(c.detail));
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
        EXPECT_LT(chart->Axis(0)->min(), 60.35);
        EXPECT_GT(chart->Axis(0)->max(), 204.9);
        EXPECT_EQ(chart->Series(1)->pen().color(), QColor(0, 0, 255));
        chart->accept();
    });
    dlg.findChild<QToolButton*>(QStringLiteral("c1865"))->click();
    EXPECT_TRUE(shown);
    // Nothing reaches the document from the chart.
    EXPECT_FALSE(mani->GetKundLin()->IsDefined());
    dlg.reject();
}

TEST_F(CustomerTableDialogTest, OkStoresTableRecomputesAndUndoRestores)
{
    const CKonfigParamData::Block konfigBefore = doc.GetKonfig()->GetBlock();
    WhenModal<CKundLinDlg>([&](CKundLinDlg* dlg) {
        dlg->Grid()->PasteText(SpreadsheetBlock(), 0, 0);
        dlg->accept();
        EXPECT_FALSE(dlg->isVisible()) << t.ui.LastText();
        if (dlg->isVisible())
            dlg->reject();
    });
    ASSERT_TRUE(CEditCommands::Run(doc, CEditCommands::kCustomerTable, t.env, nullptr));
    const CKundLinData& table = *mani->GetKundLin();
    EXPECT_NEAR(table.GetValue(0), 60.34, 1e-3);
    EXPECT_NEAR(table.GetRangeEnd(), 280.0, 1e-3);
    EXPECT_NE(doc.GetKonfig()->GetBlock(), konfigBefore); // recomputed for the new table
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 1);

    doc.OnEditUndo();
    EXPECT_FALSE(mani->GetKundLin()->IsDefined());
    EXPECT_EQ(doc.GetKonfig()->GetBlock(), konfigBefore);
}

TEST_F(CustomerTableDialogTest, ButtonsShowTheModulesPicturesAndTips)
{
    LanguageModule module;
    ASSERT_TRUE(module.Load(K11_BIN_DIR "/", "qsnk11_d"));
    const CDialogEnv env { t.services, &module };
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
    grid->PasteText(QStringLiteral("1;10\n2;20\n3;30\n"), 0, 0);
    grid->SetCellText(39, 0, QStringLiteral("99"));
    grid->setCurrentCell(1, 0);
    dlg.OnInsertRow();
    EXPECT_EQ(grid->rowCount(), 40);
    EXPECT_EQ(grid->CellText(1, 0), "");
    EXPECT_EQ(grid->CellText(2, 0), "2.0000");
    EXPECT_EQ(grid->CellText(39, 0), ""); // the last row fell out
    grid->setCurrentCell(0, 0);
    dlg.OnDeleteRow();
    EXPECT_EQ(grid->rowCount(), 40);
    EXPECT_EQ(grid->CellText(0, 0), "");
    EXPECT_EQ(grid->CellText(1, 0), "2.0000");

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

} // namespace
