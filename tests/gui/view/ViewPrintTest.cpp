/*
 * Checks the printed output of a setup with a full customer table and a comment long enough to
 * span pages. The k11ctl command-line tool prints the setup to PDF, and the text that pdftotext
 * extracts is compared with three things: the page count of the core's pagination, a PDF that the
 * view paints on a QPrinter, and the absence of leftovers after bad input or output paths. The
 * fixture's constructor builds setup39.736 and saves it into a temporary directory. Ctl runs the
 * tool with a settings folder inside that directory, and PdfText and PdfPages need pdftotext to be
 * on the path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ViewTestEnv.h"
#include "model/CDateiInfoTextData.h"
#include "model/CKundLinMani.h"
#include "print/CQtRepFonts.h"
#include "print/CReportPrinter.h"
#include "report/CRepPages.h"

namespace {

// Number of points written into the customer table; point i gets the value 100 + 1.5 i and the
// temperature 2.5 i.
constexpr int kPoints = 39;
constexpr int kCommentLines = 70;

// Text of point i's value with three decimals, as the print is expected to show it; for i = 2 that
// is "103.000".
QString Value(int i)
{
    return QString::number(100.0 + 1.5 * i, 'f', 3);
}

// A setup with a full customer table and a comment that needs a second page,
// saved as setup39.736.
struct ViewPrintTest : ::testing::Test {
    ViewPrintTest()
    {
        // A missing table object fails the test, and the mani check in the loop condition keeps
        // the constructor from dereferencing null.
        auto* mani = dynamic_cast<CKundLinMani*>(doc.doc.FindObject(CKundLinMani::kClass));
        EXPECT_NE(mani, nullptr);
        for (int i = 0; mani && i < kPoints; ++i) {
            EXPECT_TRUE(mani->SetValue(100.0 + 1.5 * i, i));
            EXPECT_TRUE(mani->SetTemperature(2.5 * i, i));
        }
        std::string comment;
        // Lines are separated by CR LF. The last line has no line end and a distinct text, so it
        // can be looked for on the last page alone.
        for (int i = 1; i < kCommentLines; ++i)
            comment += "Kommentarzeile " + std::to_string(i) + "\r\n";
        comment += "Letzte Zeile des Kommentars";
        EXPECT_TRUE(doc.doc.GetDateiInfoText().SetText(comment));
        setup = dir.filePath(QStringLiteral("setup39.736"));
        // The file is written before any test body runs; every test reads it back through
        // OnOpenDocument or k11ctl.
        EXPECT_TRUE(doc.doc.OnSaveDocument(setup.toStdString()));
    }

    // k11ctl with its own settings folder; the exit code.
    int Ctl(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // Gives the tool a profile folder inside the temporary directory, so its settings live and
        // die with the test.
        e.insert(QStringLiteral("K11_PROFILE_DIR"), dir.filePath(QStringLiteral("profile")));
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(K11_BIN_DIR "/k11ctl"), args);
        p.waitForFinished(60000);
        ctlError = QString::fromUtf8(p.readAllStandardError());
        // A process that did not exit normally is reported as -1, apart from the tool's own exit
        // codes; stderr is kept in ctlError for failure output and for the error checks.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    static QString PdfText(const QString& pdf, int page = 0)
    {
        QStringList args { QStringLiteral("-layout") };
        // With a page number, -f and -l are both set to it, so only that page is extracted; a page
        // of 0 or less extracts the whole file. The final "-" sends the text to stdout.
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                 << QString::number(page);
        args << pdf << QStringLiteral("-");
        QProcess p;
        p.start(QStringLiteral("pdftotext"), args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static int PdfPages(const QString& pdf)
    {
        // pdftotext ends every page with a form feed.
        return static_cast<int>(PdfText(pdf).count(QLatin1Char('\f')));
    }

    // Pages of the core's pagination for the file as k11ctl opens it.
    int ExpectedPages(QPageSize::PageSizeId size)
    {
        // Opens the saved file again instead of using the fixture's document, so the pages are
        // counted from what k11ctl reads.
        OrSetup_482_Doc loaded(env.services);
        EXPECT_TRUE(loaded.OnOpenDocument(setup.toStdString()));
        CSetupReport report(env.services, loaded);
        CQtRepFonts fonts;
        // Portrait orientation with zero margins; the size must be the one passed to --paper for
        // the counts to be comparable.
        CRepPage page(
            fonts, CReportPrinter::PaperOf(QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF())));
        CRepPages pages(report, page, fonts);
        return pages.GetPageCount();
    }

    QTemporaryDir dir;
    GuiServices env;
    ViewDoc doc { env.services, "setup39.736" };
    QString setup;
    QString ctlError;
};

TEST_F(ViewPrintTest, PdfPagesFollowThePaginationWithFooterTableAndComment)
{
    for (const char* paper : { "A4", "Letter" }) {
        const QString pdf = dir.filePath(QStringLiteral("out-%1.pdf").arg(QLatin1String(paper)));
        ASSERT_EQ(Ctl({ QStringLiteral("print"), setup, QStringLiteral("-o"), pdf, QStringLiteral("--paper"),
                      QLatin1String(paper) }),
            0)
            << ctlError.toStdString();
        // Only A4 and Letter are used, so any other name would map to Letter here.
        const int expected = ExpectedPages(std::string(paper) == "A4" ? QPageSize::A4 : QPageSize::Letter);
        // At least two pages are required, since the comment must run onto a second page.
        ASSERT_GE(expected, 2);
        ASSERT_EQ(PdfPages(pdf), expected) << paper;

        QString all;
        for (int n = 1; n <= expected; ++n) {
            const QString text = PdfText(pdf, n);
            EXPECT_TRUE(text.contains(QStringLiteral("setup39.736"))) << paper << " page " << n;
            // Each page must carry the footer "Seite:" followed by whitespace and n/total; for
            // page 2 of 3 the pattern is Seite:\s+2/3.
            EXPECT_TRUE(
                text.contains(QRegularExpression(QStringLiteral("Seite:\\s+%1/%2").arg(n).arg(expected))))
                << paper << " page " << n;
            all += text;
        }
        // All the values are searched in the text of all pages together, so the table may break
        // across pages.
        for (int i = 0; i < kPoints; ++i)
            EXPECT_TRUE(all.contains(Value(i))) << "point " << i + 1;
        EXPECT_TRUE(all.contains(QStringLiteral("Kommentarzeile 1\n")));
        EXPECT_TRUE(PdfText(pdf, expected).contains(QStringLiteral("Letzte Zeile des Kommentars")));
    }
}

TEST_F(ViewPrintTest, PreviewPrintsThePagesOfTheCommandLine)
{
    const QString ctlPdf = dir.filePath(QStringLiteral("ctl.pdf"));
    // The view below prints on A4 with zero margins, and its output must match this print page for
    // page.
    ASSERT_EQ(Ctl({ QStringLiteral("print"), setup, QStringLiteral("-o"), ctlPdf }), 0);

    // The preview paints on a printer exactly as printing does.
    OrSetup_482_Doc loaded(env.services);
    ASSERT_TRUE(loaded.OnOpenDocument(setup.toStdString()));
    OrSetup_View view(env.services, loaded);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF());
    const QString viewPdf = dir.filePath(QStringLiteral("view.pdf"));
    printer.setOutputFileName(viewPdf);
    // The line count must be the same before and after PrintOn, so printing does not change the
    // view's own lines.
    const int lines = view.GetLineCount();
    ASSERT_TRUE(view.PrintOn(printer));
    EXPECT_EQ(view.GetLineCount(), lines);

    const int pages = PdfPages(ctlPdf);
    ASSERT_EQ(PdfPages(viewPdf), pages);
    for (int n = 1; n <= pages; ++n)
        EXPECT_EQ(PdfText(viewPdf, n), PdfText(ctlPdf, n)) << "page " << n;
}

TEST_F(ViewPrintTest, BadInputOrOutputLeavesNoPdf)
{
    const QString damaged = dir.filePath(QStringLiteral("damaged.736"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a setup file at all");
    f.close();
    const QString kept = dir.filePath(QStringLiteral("kept.pdf"));
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    struct Case {
        QString input;
        QString output;
    };
    // Four failing cases: an input that is no setup file, with an existing output; an output
    // inside a directory that does not exist; an output whose directory part is the setup file
    // itself, reached through profile/..; and an output that is the temporary directory.
    const Case cases[] = {
        { damaged, kept },
        { setup, dir.filePath(QStringLiteral("missing/out.pdf")) },
        { setup, dir.filePath(QStringLiteral("profile")) + QStringLiteral("/../setup39.736/x.pdf") },
        { setup, dir.path() },
    };
    for (const Case& c : cases) {
        // Each case must end with exit code 1 and an error text on stderr.
        EXPECT_EQ(Ctl({ QStringLiteral("print"), c.input, QStringLiteral("-o"), c.output }), 1)
            << c.output.toStdString();
        EXPECT_FALSE(ctlError.isEmpty()) << c.output.toStdString();
    }
    QFile check(kept);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The damaged input must not overwrite the existing kept.pdf.
    EXPECT_EQ(check.readAll(), QByteArray("old"));
    // The tool must not create the missing directory.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
    // Nothing half-written beside the files.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // QDir::Files lists only files, sorted by name by default, so the profile folder is left out
    // while any stray output file would show up.
    EXPECT_EQ(left,
        (QStringList {
            QStringLiteral("damaged.736"), QStringLiteral("kept.pdf"), QStringLiteral("setup39.736") }));
}

} // namespace
