/*
 * Helpers the dialogs share: resource texts and labels, refusals that move focus back to the field
 * in question, strict number fields and formatting, OK and Cancel buttons wired to the dialog, and
 * bitmaps on buttons.
 */
#include "ui/DialogEnv.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "base/Services.h"
#include "base/StrictNumber.h"
#include "platform/LanguageModule.h"
#include "ui/TextIds.h"

QString CDialogEnv::Text(unsigned id) const
{
    return QString::fromStdString(services.LoadResString(id));
}

QString CDialogEnv::Label(unsigned id) const
{
    // Tabs are removed and the ends trimmed, e.g. "Port:\t" gives "Port:".
    return Text(id).remove(QLatin1Char('\t')).trimmed();
}

void CDialogEnv::Refuse(const std::string& message, QWidget* focus) const
{
    // An empty message shows no box but still moves the focus, so a caller can use this just to
    // refocus a field.
    if (!message.empty())
        services.ui.AppMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(focus))
            edit->selectAll();
    }
}

bool CDialogEnv::ParseNumber(const QString& text, double& value)
{
    return StrictNumber::Parse(text.toStdString(), value);
}

bool CDialogEnv::ReadNumber(QLineEdit* edit, double& value) const
{
    if (ParseNumber(edit->text(), value))
        return true;
    const QString field = edit->accessibleName().trimmed();
    const std::string message = services.LoadResString(ids::kEnterNumber);
    // The field's accessible name goes before the message so the user knows which field was
    // refused.
    Refuse(field.isEmpty() ? message : field.toStdString() + " " + message, edit);
    return false;
}

void CDialogEnv::MakeNumberField(QLineEdit* edit)
{
    // StrictNumber's rule as a pattern: while typing, a prefix of a match is
    // let through (intermediate), anything else is refused.
    static const QRegularExpression number(
        QStringLiteral("[ \\t]*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?[ \\t]*"));
    edit->setValidator(new QRegularExpressionValidator(number, edit));
}

QString CDialogEnv::Number(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    // "-0.0" reads as a change of sign where there is none.
    if (s.startsWith(QLatin1Char('-'))
        && QString(s).remove(QRegularExpression(QStringLiteral("[-0.]"))).isEmpty())
        s.remove(0, 1);
    return s;
}

QDialogButtonBox* CDialogEnv::OkCancel(QDialog* dialog) const
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setText(Text(ids::kOk));
    box->button(QDialogButtonBox::Cancel)->setText(Text(ids::kCancel));
    // Connected to the dialog's accept slot, so a dialog's own accept override runs and can refuse
    // to close.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

bool CDialogEnv::SetBitmap(QWidget* button, unsigned bitmap) const
{
    auto* b = qobject_cast<QAbstractButton*>(button);
    // Returns false for a widget that is no button, no language module, an empty bitmap path or an
    // image that fails to load; the button is then left as it was.
    if (!b || !module)
        return false;
    const QString path = module->BitmapPath(bitmap);
    if (path.isEmpty())
        return false;
    const QPixmap pix(path);
    if (pix.isNull())
        return false;
    b->setIcon(QIcon(pix));
    b->setIconSize(pix.size());
    // The text is cleared so only the image shows.
    b->setText(QString());
    return true;
}
