/*
 * Edits a configuration block's output option and falling output through two two-button radio
 * groups bound to a working copy of the block. The constructor builds both groups and checks the
 * buttons from the copy's values. On OK each choice passes validation, then a device-data
 * computation runs on the copy; only when all succeed is the copy assigned back to the block and
 * the dialog closed.
 */
#include "ui/CAusgangDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/Services.h"
#include "calc/CEingangRechner.h"
#include "model/CSetupFieldTable.h"
#include "ui/TextIds.h"

CAusgangDlg::CAusgangDlg(const CDialogEnv& env, CKonfigParamData& object, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
    , m_object(object)
{
    // The copy takes the block's version, values and provider, so validation and the computation
    // below see the same setup as the block.
    m_working.SetVersion(object.GetVersion());
    m_working.Assign(object);
    m_working.SetProvider(object.GetProvider());
    setWindowTitle(m_env.Text(ids::kOutputTitle));

    // Builds one titled group of two radio buttons with ids 0 and 1, so checkedId() is the chosen
    // value. Each button repeats the group's tooltip and uses its label as its accessible name.
    auto group = [this](unsigned title, const char* name0, unsigned text0, const char* name1, unsigned text1,
                     QButtonGroup*& buttons, QVBoxLayout* layout, unsigned tip) {
        auto* box = new QGroupBox(m_env.Label(title), this);
        box->setToolTip(m_env.Text(tip));
        auto* l = new QVBoxLayout(box);
        buttons = new QButtonGroup(this);
        for (int i = 0; i < 2; ++i) {
            const QString text = m_env.Label(i == 0 ? text0 : text1);
            auto* r = new QRadioButton(text, box);
            r->setObjectName(QLatin1String(i == 0 ? name0 : name1));
            r->setAccessibleName(text);
            r->setToolTip(box->toolTip());
            buttons->addButton(r, i);
            l->addWidget(r);
        }
        layout->addWidget(box);
    };
    auto* top = new QVBoxLayout(this);
    group(ids::kOutputOption, "c2104", 21766, "c2105", 21767, m_option, top,
        CSetupFieldTable::FindKey("output-option")->tip);
    group(ids::kCharacteristic, "c2106", 21770, "c2107", 21771, m_falling, top,
        CSetupFieldTable::FindKey("falling")->tip);
    top->addWidget(m_env.OkCancel(this));
    // Any option other than 1 shows as the first button.
    m_option->button(m_working.GetOutputOption() == 1 ? 1 : 0)->setChecked(true);
    m_falling->button(m_working.IsFallingOutput() ? 1 : 0)->setChecked(true);
}

void CAusgangDlg::accept()
{
    std::string message;
    // The first choice the block refuses focuses its checked button and leaves the dialog open
    // with the block unchanged.
    if (!m_working.DdxSetOutputOption(m_env.services, m_option->checkedId(), message)) {
        m_env.Refuse(message, m_option->checkedButton());
        return;
    }
    if (!m_working.DdxSetFallingOutput(m_env.services, m_falling->checkedId(), message)) {
        m_env.Refuse(message, m_falling->checkedButton());
        return;
    }
    {
        // The document recomputes its device data after OK (the falling bit
        // inverts the table); a setup the computation refuses keeps the
        // dialog open instead.
        CEingangRechner calc(m_working, m_env.services);
        calc.LoadFromObject();
        // A refused computation returns without assigning, so the block keeps its earlier values.
        if (!calc.ComputeSetup(calc.GetTableRecord(), nullptr))
            return;
    }
    m_object.Assign(m_working);
    QDialog::accept();
}
