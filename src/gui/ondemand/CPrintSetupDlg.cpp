/*
 * Edits the program's QPrinter: printer name, paper size and orientation. The constructor lists
 * the installed printers, preselects the printer's own or else the default one, and fills the
 * details and paper list through ShowPrinter(), which runs again on every change of printer.
 * Nothing is written to the printer until accept(), so Cancel leaves it as it was. A disabled
 * printer list marks the case with no installed printer; ShowPrinter() and accept() both test for
 * that, and standard paper sizes are offered instead.
 */
#include "ondemand/CPrintSetupDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Paper offered without an installed printer.
QList<QPageSize> StandardPapers()
{
    // Used whenever the chosen printer reports no paper sizes, and when there is no printer at
    // all.
    return { QPageSize(QPageSize::A4), QPageSize(QPageSize::A5), QPageSize(QPageSize::A3),
        QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal) };
}

} // namespace

CPrintSetupDlg::CPrintSetupDlg(QPrinter& printer, const ondemand::PrintSetupTexts& texts, QWidget* parent)
    : QDialog(parent)
    , m_printer(printer)
{
    setObjectName(QStringLiteral("CPrintSetupDlg"));
    setWindowTitle(texts.title);

    auto* printerBox = new QGroupBox(texts.printer, this);
    auto* printerForm = new QFormLayout(printerBox);
    m_printers = new QComboBox(printerBox);
    m_printers->setObjectName(QStringLiteral("printer"));
    m_printers->setMinimumContentsLength(28);
    m_type = new QLabel(printerBox);
    m_location = new QLabel(printerBox);
    m_comment = new QLabel(printerBox);
    auto* nameLabel = new QLabel(texts.name, printerBox);
    nameLabel->setBuddy(m_printers);
    printerForm->addRow(nameLabel, m_printers);
    printerForm->addRow(texts.type, m_type);
    printerForm->addRow(texts.location, m_location);
    printerForm->addRow(texts.comment, m_comment);

    auto* paperBox = new QGroupBox(texts.paper, this);
    auto* paperForm = new QFormLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    m_paper->setObjectName(QStringLiteral("paper"));
    auto* sizeLabel = new QLabel(texts.size, paperBox);
    sizeLabel->setBuddy(m_paper);
    paperForm->addRow(sizeLabel, m_paper);

    auto* orientationBox = new QGroupBox(texts.orientation, this);
    auto* orientation = new QVBoxLayout(orientationBox);
    m_portrait = new QRadioButton(texts.portrait, orientationBox);
    m_landscape = new QRadioButton(texts.landscape, orientationBox);
    m_landscape->setObjectName(QStringLiteral("landscape"));
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)
        ->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lower = new QHBoxLayout;
    lower->addWidget(paperBox, 2);
    lower->addWidget(orientationBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addLayout(lower);
    layout->addWidget(buttons);

    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty()) {
        m_printers->addItem(texts.noPrinter);
        // Disabling the list is how ShowPrinter() and accept() later tell that only the
        // placeholder is shown.
        m_printers->setEnabled(false);
    } else {
        m_printers->addItems(names);
        QString current = printer.printerName();
        if (!names.contains(current))
            current = QPrinterInfo::defaultPrinterName();
        // When neither the printer's name nor the default name is in the list, indexOf gives -1
        // and the first printer is chosen.
        m_printers->setCurrentIndex(static_cast<int>(std::max<qsizetype>(0, names.indexOf(current))));
    }
    // Connected only after the index is set, so the first fill of the details happens once,
    // through the explicit call below.
    connect(m_printers, &QComboBox::currentIndexChanged, this, &CPrintSetupDlg::ShowPrinter);
    ShowPrinter(m_printers->currentIndex());
}

void CPrintSetupDlg::ShowPrinter(int index)
{
    // index is -1 when the list is empty, which is treated like having no printer.
    const bool installed = m_printers->isEnabled() && index >= 0;
    const QPrinterInfo info
        = installed ? QPrinterInfo::printerInfo(m_printers->itemText(index)) : QPrinterInfo();
    m_type->setText(installed ? info.makeAndModel() : QString());
    m_location->setText(installed ? info.location() : QString());
    m_comment->setText(installed ? info.description() : QString());

    // Keep the paper shown (or, the first time, the printer's) when offered.
    const QPageSize shown
        = m_paper->count() ? m_paper->currentData().value<QPageSize>() : m_printer.pageLayout().pageSize();
    QList<QPageSize> papers = installed ? info.supportedPageSizes() : QList<QPageSize>();
    if (papers.isEmpty())
        papers = StandardPapers();
    const QSignalBlocker block(m_paper);
    m_paper->clear();
    int select = -1;
    for (const QPageSize& size : papers) {
        // Keeps the first equivalent size only; for example, switching from a printer on A4 to one
        // that also offers A4 keeps A4 selected.
        if (select < 0 && size.isEquivalentTo(shown))
            select = m_paper->count();
        m_paper->addItem(size.name(), QVariant::fromValue(size));
    }
    // When the shown paper is not offered, the printer's default size is selected if it is in the
    // list, otherwise the first entry.
    if (select < 0 && installed) {
        const QPageSize fallback = info.defaultPageSize();
        for (int i = 0; i < m_paper->count() && select < 0; ++i) {
            if (m_paper->itemData(i).value<QPageSize>().isEquivalentTo(fallback))
                select = i;
        }
    }
    m_paper->setCurrentIndex(std::max(0, select));
}

void CPrintSetupDlg::accept()
{
    // The placeholder text is not a printer name, so the name is only set while the list is
    // enabled.
    if (m_printers->isEnabled())
        m_printer.setPrinterName(m_printers->currentText());
    m_printer.setPageSize(m_paper->currentData().value<QPageSize>());
    m_printer.setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}
