#pragma once

#include <QDialog>
#include <vector>

#include "report/CSetupCompare.h"

class QLabel;
class QTableWidget;
struct CServices;

// The differences of two setups, field by field in the words of the setup
// view (section, field, the two values), or "keine Unterschiede" above the
// file information's differences.
class CCompareDlg : public QDialog {
    Q_OBJECT
public:
    CCompareDlg(CServices& services, const std::vector<SetupDifference>& differences, const QString& leftName,
        const QString& rightName, QWidget* parent);

    QTableWidget* Table() const { return m_table; }
    // "keine Unterschiede" when the transmitter would hold the same, else empty and hidden.
    QLabel* Summary() const { return m_summary; }

private:
    QTableWidget* m_table;
    QLabel* m_summary;
};
