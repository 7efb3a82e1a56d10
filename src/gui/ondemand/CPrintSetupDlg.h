#pragma once

#include <QDialog>
#include <QList>
#include <QPageSize>

#include "app/OnDemand.h"

class QComboBox;
class QLabel;
class QPrinter;
class QRadioButton;

// Printer set-up of the program's printer: the printer, its paper and the
// orientation. Without an installed printer the paper still applies to the
// preview, PDF output and the screen's page layout.
class CPrintSetupDlg : public QDialog {
    Q_OBJECT
public:
    CPrintSetupDlg(QPrinter& printer, const ondemand::PrintSetupTexts& texts, QWidget* parent = nullptr);

    QComboBox* PrinterBox() const { return m_printers; }
    QComboBox* PaperBox() const { return m_paper; }
    QRadioButton* Portrait() const { return m_portrait; }
    QRadioButton* Landscape() const { return m_landscape; }

    void accept() override;

private:
    // Fills the paper list for the chosen printer, keeping the paper shown
    // when the printer has it, else taking the printer's default.
    void ShowPrinter(int index);

    QPrinter& m_printer;
    QComboBox* m_printers;
    QLabel* m_type;
    QLabel* m_location;
    QLabel* m_comment;
    QComboBox* m_paper;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
};
