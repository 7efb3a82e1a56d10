#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "ui/DialogEnv.h"

class CEingangAustausch;
class CIndexComboBox;
class CKonfigParamData;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Input parameters dialog: input class, sensor, connection and lead
// resistance, unit, range, offset, filter and cold junction of a
// configuration block. It edits a working copy; OK validates in the exchange
// order, runs the setup computation and only then stores into the object.
// Controls are named after their numbers ("c1068" for the range start).
class CEingangDlg : public QDialog {
    Q_OBJECT
public:
    CEingangDlg(const CDialogEnv& env, CKonfigParamData& object, QWidget* parent = nullptr);
    ~CEingangDlg() override;

    void accept() override;
    const CEingangAustausch& Exchange() const { return *m_x; }

private:
    void Build();
    // Controls into the exchange members; false after a refused number.
    bool ReadControls();
    void FillControls();
    void FillChoices();
    void FillSensorList();
    void ApplyEnabling();
    void ShowLimitText();
    void OnSensorChanged();
    void OnUnit(int unit);
    void OnInputClass(int kind);
    void OnConnection(int index);
    void OnColdJunction(int ext);
    QWidget* ControlOf(const std::string& message) const;

    CDialogEnv m_env;
    std::unique_ptr<CEingangAustausch> m_x;
    bool m_filling = false;

    QButtonGroup* m_unit = nullptr;
    QButtonGroup* m_class = nullptr;
    QButtonGroup* m_connection = nullptr;
    QButtonGroup* m_coldJunction = nullptr;
    QRadioButton* m_c1066 = nullptr;
    QRadioButton* m_c1067 = nullptr;
    QRadioButton* m_c1086 = nullptr;
    QRadioButton* m_c1087 = nullptr;
    QRadioButton* m_c1088 = nullptr;
    QRadioButton* m_c1084 = nullptr;
    QRadioButton* m_c1085 = nullptr;
    QRadioButton* m_c1071 = nullptr;
    QRadioButton* m_c1072 = nullptr;
    CIndexComboBox* m_c1037 = nullptr;
    CIndexComboBox* m_c2116 = nullptr;
    QLineEdit* m_c1070 = nullptr;
    QLineEdit* m_c1068 = nullptr;
    QLineEdit* m_c1069 = nullptr;
    QLineEdit* m_c1073 = nullptr;
    QLineEdit* m_c1074 = nullptr;
    QLabel* m_c1171 = nullptr;
    QLabel* m_c1559 = nullptr;
    QLabel* m_c1558 = nullptr;
    QLabel* m_c1013 = nullptr;
    QLabel* m_c2106 = nullptr;
    QLabel* m_c2107 = nullptr;
    QLabel* m_c5018 = nullptr;
    QLabel* m_startUnit = nullptr;
    QLabel* m_rangeUnit = nullptr;
    QLabel* m_offsetUnit = nullptr;
    QGroupBox* m_c2121 = nullptr;
    QGroupBox* m_connectionGroup = nullptr;
};
