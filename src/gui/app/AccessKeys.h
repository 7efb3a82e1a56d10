#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Access keys (Alt + letter) for the program's own dialogs. The texts come
// from the language module, most of them without a marked letter, and many
// are shared with the setup view and the printout, so the letters are given
// when a dialog is first shown: every button, check box, radio button and
// label with a buddy gets the first free letter of its text (word starts
// first); a letter the module marked is kept unless an earlier control
// has it. OK and Cancel of a button box are left out (Enter and Escape).
namespace AccessKeys {

void Assign(QWidget* dialog);
// The letter marked in text ('&' before it), lower case; null when there is none.
QChar Marked(const QString& text);

// Assigns the keys of every dialog of the program the first time it is shown
// (Qt's own dialogs have their own).
class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace AccessKeys
