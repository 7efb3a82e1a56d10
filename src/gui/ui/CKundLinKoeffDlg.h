#pragma once

#include <QDialog>

#include "calc/CKundLinTabelle.h"
#include "calc/CallendarVanDusen.h"
#include "ui/DialogEnv.h"

class CKundLinMani;
class QLineEdit;
class QSpinBox;

// Asks for the Callendar-Van Dusen coefficients of a calibration certificate
// (prefilled with the IEC 60751 values) and the number of points, and on OK
// computes the table over the measuring range of the editor's working copy.
// A refusal keeps the dialog open.
class CKundLinKoeffDlg : public QDialog {
    Q_OBJECT
public:
    CKundLinKoeffDlg(const CDialogEnv& env, const CKundLinMani& working, QWidget* parent = nullptr);

    void accept() override;
    // The coefficients A, B and C of IEC 60751; R0 stays.
    void OnStandardValues();

    const CKundLinTabelle& Table() const { return m_table; }
    QLineEdit* Field(int i) const { return m_fields[i]; }
    QSpinBox* Points() const { return m_points; }

private:
    CDialogEnv m_env;
    const CKundLinMani& m_working;
    QLineEdit* m_fields[4] {}; // R0, A, B, C
    QSpinBox* m_points = nullptr;
    CKundLinTabelle m_table;
};
