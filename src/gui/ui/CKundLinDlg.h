#pragma once

#include <QDialog>
#include <QStringList>

#include "app/OnDemand.h"
#include "model/CKundLinMani.h"
#include "ui/DialogEnv.h"

class CKennlinie;
class CKundLinGrid;
class CKundLinTabelle;
class QToolButton;
class QUndoStack;

// Customer linearization editor: the 40-row grid with insert, delete, fill
// and clear, the fill from Callendar-Van Dusen coefficients, CSV import and
// export, the table check with its error dialog, and the characteristic
// chart. It edits a working copy of the table object (with its own copies of
// table and configuration); OK stores the copy into the object.
//
// Every change of the grid is one step of the dialog's own undo list, named
// after its command (typed or pasted cells: "Zellen bearbeiten"); a fill or
// an import is one step. A refused fill or import changes nothing.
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
    void OnFromCoefficients();
    void OnImport();
    void OnExport();
    // Import and export without the file dialog.
    bool ImportFile(const QString& path);
    bool ExportFile(const QString& path);
    QUndoStack* UndoStack() const { return m_undo; }
    // The grid's cell texts, row by row; Restore writes them back.
    QStringList Snapshot() const;
    void Restore(const QStringList& cells);
    // Exchange, check and computation, then the chart (modal).
    void OnShowCharacteristic();

    // The chart dialog filled from a computed characteristic.
    static void FillChart(ondemand::ChartDialog& chart, const CKennlinie& k);

private:
    // Saving direction: the grid into the working copy. A bad cell, a table
    // fault or a refused setter is shown and ends with false.
    bool Exchange();
    bool CheckCells();
    // A whole new table from a fill or an import: checked as on OK (on a
    // copy), then written into the grid as one undo step.
    bool ApplyTable(const CKundLinTabelle& table, unsigned command, const std::string& refusalPrefix);
    // Records the grid's change since the last step under the name.
    void Commit(const QString& name);
    QString CommandName(unsigned id) const;

    CDialogEnv m_env;
    CKundLinMani& m_object;
    CKundLinMani m_working;
    CKundLinGrid* m_grid = nullptr;
    QUndoStack* m_undo = nullptr;
    QStringList m_cells; // the grid as the last undo step left it
    bool m_restoring = false;
    bool m_commitPending = false;
};
