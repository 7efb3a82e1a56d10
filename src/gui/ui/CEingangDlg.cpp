/*
 * Builds the input parameters dialog and keeps its controls in step with the CEingangAustausch
 * held in m_x, which works on the configuration object. The constructor builds the widgets, opens
 * the exchange and fills the sensor list, controls, enabling and limit text while m_filling is
 * set, so the signal handlers ignore those changes. Each choice handler (sensor, unit, input
 * class, cold junction) first reads the number fields back through ReadControls. If a number is
 * refused, FillChoices puts the choice buttons back and the handler stops; otherwise the exchange
 * switches and the controls are refilled from it. accept reads the controls once more and closes
 * only when the exchange's Ok succeeds.
 */
#include "ui/CEingangDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <initializer_list>

#include "base/Services.h"
#include "calc/CEingangAustausch.h"
#include "model/CKonfigParamData.h"
#include "model/CSetupFieldTable.h"
#include "ui/CIndexComboBox.h"
#include "ui/TextIds.h"

namespace {

// Sets the object name that ControlOf later looks the widget up by, and returns the widget so
// creating and naming fit in one expression.
template <class T> T* Named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Converts the parsed double to the member's own type; for an integral member the conversion drops
// the fraction, so 12.7 would store 12.
template <class M> void SetMember(M& member, double v)
{
    member = static_cast<M>(v);
}

} // namespace

CEingangDlg::CEingangDlg(const CDialogEnv& env, CKonfigParamData& object, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
    , m_x(std::make_unique<CEingangAustausch>(object, env.services))
{
    Build();
    // Open runs before any fill, because every fill reads the exchange members.
    m_x->Open();
    // While m_filling is true, the idToggled and currentIndexChanged connections made in Build do
    // not call the handlers, so filling the controls is never taken as a user choice.
    m_filling = true;
    FillSensorList();
    m_c2116->SetCurSelKey(m_x->m_nFilter);
    FillControls();
    ApplyEnabling();
    ShowLimitText();
    m_filling = false;
}

CEingangDlg::~CEingangDlg() = default;

void CEingangDlg::Build()
{
    setWindowTitle(m_env.Text(ids::kInputTitle));
    // Radio buttons and number fields carry their visible text as accessible name; each number
    // field is at most 100 pixels wide and is set up by MakeNumberField.
    auto radio = [this](const char* name, const QString& text) {
        auto* r = Named(new QRadioButton(text, this), name);
        r->setAccessibleName(text);
        return r;
    };
    auto edit = [this](const char* name, const QString& label) {
        auto* e = Named(new QLineEdit(this), name);
        e->setAccessibleName(label);
        e->setMaximumWidth(100);
        CDialogEnv::MakeNumberField(e);
        return e;
    };

    // Input class and sensor.
    auto* classBox = new QGroupBox(m_env.Label(ids::kInputClass), this);
    m_c1086 = radio("c1086", m_env.Label(21917));
    m_c1087 = radio("c1087", m_env.Label(21921));
    m_class = new QButtonGroup(this);
    // Button ids are the values of m_nFuehlerArt: c1086 stands for 1, the class that ApplyEnabling
    // and FillSensorList treat specially, and c1087 stands for 0. FillChoices selects by these ids
    // and OnInputClass receives them.
    m_class->addButton(m_c1086, 1);
    m_class->addButton(m_c1087, 0);
    auto* classLayout = new QVBoxLayout(classBox);
    classLayout->addWidget(m_c1086);
    classLayout->addWidget(m_c1087);

    m_c2106 = Named(new QLabel(m_env.Label(ids::kRtdSensor), this), "c2106");
    m_c2107 = Named(new QLabel(m_env.Label(ids::kTcSensor), this), "c2107");
    m_c1037 = Named(new CIndexComboBox(this), "c1037");
    m_c1037->setAccessibleName(m_env.Label(21805));
    // Both sensor labels are buddies of the same combo; ApplyEnabling shows only the one that
    // matches the class.
    m_c2106->setBuddy(m_c1037);
    m_c2107->setBuddy(m_c1037);
    // Left empty here; ShowLimitText writes the selected sensor's limits into it.
    m_c1171 = Named(new QLabel(this), "c1171");

    // Connection and lead resistance.
    m_connectionGroup = new QGroupBox(m_env.Label(ids::kConnection), this);
    m_c1088 = radio("c1088", m_env.Label(21749));
    m_c1084 = radio("c1084", m_env.Label(21748));
    m_c1085 = radio("c1085", m_env.Label(21747));
    m_connection = new QButtonGroup(this);
    // Ids 0 to 2 are the values of m_nAnschluss; only id 2, together with class 1, enables the
    // lead resistance row.
    m_connection->addButton(m_c1088, 0);
    m_connection->addButton(m_c1084, 1);
    m_connection->addButton(m_c1085, 2);
    m_c1558 = Named(new QLabel(m_env.Label(ids::kLeadResistance), this), "c1558");
    m_c1070 = edit("c1070", m_c1558->text());
    m_c1558->setBuddy(m_c1070);
    m_c1013 = Named(new QLabel(m_env.Label(21907), this), "c1013");
    auto* connLayout = new QGridLayout(m_connectionGroup);
    connLayout->addWidget(m_c1088, 0, 0, 1, 3);
    connLayout->addWidget(m_c1084, 1, 0, 1, 3);
    connLayout->addWidget(m_c1085, 2, 0, 1, 3);
    connLayout->addWidget(m_c1558, 3, 0);
    connLayout->addWidget(m_c1070, 3, 1);
    connLayout->addWidget(m_c1013, 3, 2);

    // Unit, range, offset, filter.
    auto* unitBox = new QGroupBox(m_env.Label(ids::kUnit), this);
    m_c1066 = radio("c1066", m_env.Label(21849));
    m_c1067 = radio("c1067", m_env.Label(21850));
    m_unit = new QButtonGroup(this);
    // Ids are the values of m_nEinheit; ApplyEnabling and ShowLimitText test only for 1.
    m_unit->addButton(m_c1066, 0);
    m_unit->addButton(m_c1067, 1);
    auto* unitLayout = new QHBoxLayout(unitBox);
    unitLayout->addWidget(m_c1066);
    unitLayout->addWidget(m_c1067);

    auto* values = new QGridLayout;
    auto* startLabel = new QLabel(m_env.Label(ids::kRangeStart), this);
    auto* endLabel = new QLabel(m_env.Label(ids::kRangeEnd), this);
    auto* offsetLabel = new QLabel(m_env.Label(ids::kOffset), this);
    auto* filterLabel = new QLabel(m_env.Label(ids::kFilter), this);
    m_c1068 = edit("c1068", startLabel->text());
    m_c1069 = edit("c1069", endLabel->text());
    m_c1073 = edit("c1073", offsetLabel->text());
    m_c2116 = Named(new CIndexComboBox(this), "c2116");
    m_c2116->setAccessibleName(filterLabel->text());
    // Filter keys equal their positions 0 to kFilterCount-1, unlike the sensor combo, whose keys
    // come from the selection list.
    for (int i = 0; i < CKonfigParamData::kFilterCount; ++i)
        m_c2116->AddItem(QString::fromLatin1(CKonfigParamData::FilterText(i)), i);
    m_startUnit = new QLabel(this);
    m_rangeUnit = new QLabel(this);
    m_offsetUnit = new QLabel(this);
    values->addWidget(startLabel, 0, 0);
    values->addWidget(m_c1068, 0, 1);
    values->addWidget(m_startUnit, 0, 2);
    values->addWidget(endLabel, 1, 0);
    values->addWidget(m_c1069, 1, 1);
    values->addWidget(m_rangeUnit, 1, 2);
    values->addWidget(offsetLabel, 2, 0);
    values->addWidget(m_c1073, 2, 1);
    values->addWidget(m_offsetUnit, 2, 2);
    values->addWidget(filterLabel, 3, 0);
    values->addWidget(m_c2116, 3, 1);
    values->addWidget(new QLabel(m_env.Label(ids::kSeconds), this), 3, 2);
    startLabel->setBuddy(m_c1068);
    endLabel->setBuddy(m_c1069);
    offsetLabel->setBuddy(m_c1073);
    filterLabel->setBuddy(m_c2116);

    // Cold junction.
    m_c2121 = Named(new QGroupBox(this), "c2121");
    m_c5018 = Named(new QLabel(m_env.Label(21759), this), "c5018");
    m_c1071 = radio("c1071", m_env.Label(21758));
    m_c1072 = radio("c1072", m_env.Label(ids::kExternal));
    m_coldJunction = new QButtonGroup(this);
    // Ids are the values of m_bExtVergleich; 1 enables the cold junction temperature field when
    // the class is not 1.
    m_coldJunction->addButton(m_c1071, 0);
    m_coldJunction->addButton(m_c1072, 1);
    auto* cjLabel = new QLabel(m_env.Label(ids::kColdJunctionTemp), this);
    m_c1074 = edit("c1074", cjLabel->text());
    cjLabel->setBuddy(m_c1074);
    m_c1559 = Named(new QLabel(this), "c1559");
    auto* cjLayout = new QGridLayout(m_c2121);
    cjLayout->addWidget(m_c5018, 0, 0);
    cjLayout->addWidget(m_c1071, 0, 1);
    cjLayout->addWidget(m_c1072, 0, 2);
    cjLayout->addWidget(cjLabel, 1, 0);
    cjLayout->addWidget(m_c1074, 1, 1);
    cjLayout->addWidget(m_c1559, 1, 2);

    auto* left = new QVBoxLayout;
    left->addWidget(classBox);
    left->addWidget(m_c2106);
    left->addWidget(m_c2107);
    left->addWidget(m_c1037);
    left->addWidget(m_c1171);
    left->addWidget(m_connectionGroup);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(unitBox);
    right->addLayout(values);
    right->addWidget(m_c2121);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* top = new QVBoxLayout(this);
    top->addLayout(columns);
    top->addWidget(m_env.OkCancel(this));

    // Only user changes reach OnSensorChanged; the Clear and refill in FillSensorList run with
    // m_filling set.
    connect(m_c1037, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            OnSensorChanged();
    });
    // What each setting does, on the field and its label.
    const struct {
        const char* key;
        std::initializer_list<QWidget*> widgets;
    } tips[] = {
        { "input", { m_c1086, m_c1087, classBox } },
        { "sensor", { m_c1037, m_c2106, m_c2107 } },
        { "connection", { m_c1088, m_c1084, m_c1085 } },
        { "lead", { m_c1070, m_c1558 } },
        { "unit", { m_c1066, m_c1067, unitBox } },
        { "range-start", { m_c1068, startLabel } },
        { "range-end", { m_c1069, endLabel } },
        { "offset", { m_c1073, offsetLabel } },
        { "filter", { m_c2116, filterLabel } },
        { "cold-junction", { m_c1071, m_c1072 } },
        { "cj-temp", { m_c1074, cjLabel } },
    };
    // Every key in tips must exist in CSetupFieldTable, because the result of FindKey is used
    // without a check.
    for (const auto& tip : tips)
        for (QWidget* w : tip.widgets)
            w->setToolTip(m_env.Text(CSetupFieldTable::FindKey(tip.key)->tip));

    // The choices follow the buttons' state, however it changed (mouse,
    // keyboard, accessibility); the dialog's own filling is not a choice.
    auto onChecked = [this](QButtonGroup* group, void (CEingangDlg::*handler)(int)) {
        // Only the newly checked button is passed on. The toggled(false) of the button losing its
        // check is dropped, so each user choice calls the handler once with the new id.
        connect(group, &QButtonGroup::idToggled, this, [this, handler](int id, bool checked) {
            if (checked && !m_filling)
                (this->*handler)(id);
        });
    };
    onChecked(m_unit, &CEingangDlg::OnUnit);
    onChecked(m_class, &CEingangDlg::OnInputClass);
    onChecked(m_connection, &CEingangDlg::OnConnection);
    onChecked(m_coldJunction, &CEingangDlg::OnColdJunction);
}

bool CEingangDlg::ReadControls()
{
    // Numbers first: a refused one leaves every member as it was, so the
    // choice controls can be set back.
    QLineEdit* const edits[] = { m_c1070, m_c1068, m_c1069, m_c1073, m_c1074 };
    // All five fields are parsed into v before any member is written, in the order lead, start,
    // end, offset, cold junction temperature. The first field that ReadNumber refuses ends the
    // read with the exchange unchanged.
    double v[5] = {};
    for (int i = 0; i < 5; ++i)
        if (!m_env.ReadNumber(edits[i], v[i]))
            return false;
    CEingangAustausch& x = *m_x;
    SetMember(x.m_fLeitung, v[0]);
    SetMember(x.m_fAnfang, v[1]);
    SetMember(x.m_fEnde, v[2]);
    SetMember(x.m_fOffset, v[3]);
    SetMember(x.m_fVergleich, v[4]);
    // With no connection button checked, the stored connection is kept.
    if (QAbstractButton* b = m_connection->checkedButton())
        x.m_nAnschluss = m_connection->id(b);
    // GetCurSelKey gives -1 for a combo with nothing selected, and -1 is stored as it is.
    x.m_nFuehlerTyp = m_c1037->GetCurSelKey();
    x.m_nFilter = m_c2116->GetCurSelKey();
    return true;
}

// Sets the four radio groups and both combos from the exchange. m_filling is saved and restored
// rather than cleared, so the call works inside the constructor's fill as well as from a handler.
// A member value that has no button with that id leaves its group as it was.
void CEingangDlg::FillChoices()
{
    const CEingangAustausch& x = *m_x;
    const bool filling = m_filling;
    m_filling = true;
    if (auto* b = m_unit->button(x.m_nEinheit))
        b->setChecked(true);
    if (auto* b = m_class->button(x.m_nFuehlerArt))
        b->setChecked(true);
    if (auto* b = m_connection->button(x.m_nAnschluss))
        b->setChecked(true);
    if (auto* b = m_coldJunction->button(x.m_bExtVergleich))
        b->setChecked(true);
    m_c1037->SetCurSelKey(x.m_nFuehlerTyp);
    m_c2116->SetCurSelKey(x.m_nFilter);
    m_filling = filling;
}

// Overwrites whatever the user typed, so the handlers run ReadControls before they refill; the
// numbers are shown with one decimal.
void CEingangDlg::FillControls()
{
    const CEingangAustausch& x = *m_x;
    FillChoices();
    m_c1070->setText(CDialogEnv::Number(x.m_fLeitung, 1));
    m_c1068->setText(CDialogEnv::Number(x.m_fAnfang, 1));
    m_c1069->setText(CDialogEnv::Number(x.m_fEnde, 1));
    m_c1073->setText(CDialogEnv::Number(x.m_fOffset, 1));
    m_c1074->setText(CDialogEnv::Number(x.m_fVergleich, 1));
}

// Rebuilds the sensor combo from the selection list for the current class (the flag is true for
// class 1) and reselects the stored sensor. If the new list lacks that key, nothing is selected
// and GetCurSelKey gives -1.
void CEingangDlg::FillSensorList()
{
    const bool filling = m_filling;
    m_filling = true;
    m_c1037->Clear();
    for (const auto& c : CKonfigParamData::GetSelectionList(m_x->m_nFuehlerArt == 1))
        m_c1037->AddItem(m_env.Text(c.text), c.index);
    m_c1037->SetCurSelKey(m_x->m_nFuehlerTyp);
    m_filling = filling;
}

void CEingangDlg::ShowLimitText()
{
    const CEingangAustausch& x = *m_x;
    // The limit text follows the key selected in the combo, not m_nFuehlerTyp, and is empty when
    // nothing is selected.
    const int sensor = m_c1037->GetCurSelKey();
    m_c1171->setText(sensor < 0 ? QString()
                                : QString::fromStdString(CKonfigParamData::GetLimitText(
                                    m_env.services, sensor, x.m_nFuehlerArt == 1, x.m_nEinheit == 1)));
}

void CEingangDlg::ApplyEnabling()
{
    const CEingangAustausch& x = *m_x;
    // Every unit label follows m_nEinheit: 1 picks label 21850, any other value 21849, the same
    // texts as the unit radio buttons.
    const QString unit = m_env.Label(x.m_nEinheit == 1 ? 21850 : 21849);
    m_c1559->setText(unit);
    m_startUnit->setText(unit);
    m_rangeUnit->setText(unit);
    m_offsetUnit->setText(unit);
    // Class 1 disables the cold junction group and enables the connection buttons; any other class
    // does the opposite. The cold junction temperature field also needs m_bExtVergleich equal to
    // 1.
    const bool rtd = x.m_nFuehlerArt == 1;
    for (QWidget* w : { static_cast<QWidget*>(m_c5018), static_cast<QWidget*>(m_c1559),
             static_cast<QWidget*>(m_c1071), static_cast<QWidget*>(m_c1072) })
        w->setEnabled(!rtd);
    m_c2121->setEnabled(!rtd);
    m_c1074->setEnabled(!rtd && x.m_bExtVergleich == 1);
    for (QWidget* w :
        { static_cast<QWidget*>(m_c1088), static_cast<QWidget*>(m_c1084), static_cast<QWidget*>(m_c1085) })
        w->setEnabled(rtd);
    // The lead resistance row needs class 1 and connection id 2. For example, class 1 with
    // connection 1 disables it, and class 0 disables it whatever the connection.
    const bool lead = rtd && x.m_nAnschluss == 2;
    for (QWidget* w :
        { static_cast<QWidget*>(m_c1558), static_cast<QWidget*>(m_c1070), static_cast<QWidget*>(m_c1013) })
        w->setEnabled(lead);
    m_c2106->setVisible(rtd);
    m_c2107->setVisible(!rtd);
    m_c1068->setEnabled(true);
    m_c1069->setEnabled(true);
    m_c1073->setEnabled(true);
    // The cold junction group takes the title of the current class's radio button.
    m_c2121->setTitle(m_env.Label(rtd ? 21917 : 21921));
}

void CEingangDlg::OnSensorChanged()
{
    // The key is taken before ReadControls, which copies the same combo into m_nFuehlerTyp. On a
    // refused number, FillChoices sets the combo back to the stored sensor.
    const int key = m_c1037->GetCurSelKey();
    if (!ReadControls()) {
        FillChoices();
        return;
    }
    // SelectSensor works on the numbers just read, and the fields are refilled from the exchange
    // after it.
    m_x->SelectSensor(key);
    ShowLimitText();
    FillControls();
    ApplyEnabling();
}

void CEingangDlg::OnUnit(int unit)
{
    // A unit equal to the stored one does nothing.
    if (unit == m_x->m_nEinheit)
        return;
    // Numbers typed so far are read first, so SwitchUnit works on them; a refused number resets
    // the unit buttons.
    if (!ReadControls()) {
        FillChoices();
        return;
    }
    m_x->SwitchUnit(unit);
    ShowLimitText();
    FillControls();
    ApplyEnabling();
}

void CEingangDlg::OnInputClass(int kind)
{
    // A class equal to the stored one does nothing.
    if (kind == m_x->m_nFuehlerArt)
        return;
    if (!ReadControls()) {
        FillChoices();
        return;
    }
    m_x->SwitchInputClass(kind);
    // The sensor list is rebuilt before ShowLimitText, so the limit text follows the new list's
    // selection, or is empty when the stored sensor is not in it.
    FillSensorList();
    ShowLimitText();
    FillControls();
    ApplyEnabling();
}

void CEingangDlg::OnConnection(int index)
{
    // The connection is stored directly, without reading or refilling the number fields; only the
    // enabling of the lead row changes.
    m_x->m_nAnschluss = index;
    ApplyEnabling();
}

void CEingangDlg::OnColdJunction(int ext)
{
    // Same pattern as OnUnit: no change does nothing, and a refused number resets the buttons
    // before SwitchColdJunction runs.
    if (ext == m_x->m_bExtVergleich)
        return;
    if (!ReadControls()) {
        FillChoices();
        return;
    }
    m_x->SwitchColdJunction(ext);
    FillControls();
    ApplyEnabling();
}

QWidget* CEingangDlg::ControlOf(const std::string& message) const
{
    // Maps a refusal message to the control of the field it names through FindByMessage. The
    // control name matches the object names set with Named. The result is null when no field
    // matches, the field has no control, or no child has that name.
    const ConfigFieldKey* field = CSetupFieldTable::FindByMessage(m_env.services, message);
    return field && field->control ? findChild<QWidget*>(QLatin1String(field->control)) : nullptr;
}

void CEingangDlg::accept()
{
    // A refused number keeps the dialog open with what was typed.
    if (!ReadControls())
        return;
    std::string message;
    if (!m_x->Ok(message)) {
        // A refused computation has shown its own messages; the values stay.
        m_env.Refuse(message, ControlOf(message));
        return;
    }
    // Reached only after ReadControls and Ok both succeed.
    QDialog::accept();
}
