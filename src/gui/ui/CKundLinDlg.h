#pragma once

#include <QDialog>

#include "model/CKundLinMani.h"
#include "ui/DialogEnv.h"

class CKennlinie;
class CKennlinieDlg;
class CKundLinGrid;
class CKundLinTabelle;
class QToolButton;

// Customer linearization editor: the 40-row grid with insert, delete, fill
// and clear, the table check with its error dialog, and the characteristic
// chart. It edits a working copy of the table object (with its own copies of
// table and configuration); OK stores the copy into the object.
class CKundLinDlg : public QDialog {
    Q_OBJECT
public:
    CKundLinDlg(const CDialogEnv& env, CKundLinMani& object, QWidget* parent = nullptr);

    void accept() override;

    CKundLinGrid* Grid() const { return m_grid; }
    const CKundLinMani& Working() const { return m_working; }

    void OnInsertRow();
    void OnDeleteRow();
    void OnFillValues();
    void OnClearTable();
    // Exchange, check and computation, then the chart (modal).
    void OnShowCharacteristic();

    // The chart dialog filled from a computed characteristic.
    static void FillChart(CKennlinieDlg& chart, const CKennlinie& k);

private:
    // Saving direction: the grid into the working copy. A bad cell, a table
    // fault or a refused setter is shown and ends with false.
    bool Exchange();
    bool CheckCells();

    CDialogEnv m_env;
    CKundLinMani& m_object;
    CKundLinMani m_working;
    CKundLinGrid* m_grid = nullptr;
};
