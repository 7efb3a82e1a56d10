#pragma once

#include <QString>
#include <string>

class LanguageModule;
class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QWidget;
struct CServices;

// What every edit dialog needs from the application: the services (texts,
// message boxes, settings, program directory) and the language module for
// pictures (may be null; buttons then show their tooltip text).
struct CDialogEnv {
    CServices& services;
    const LanguageModule* module = nullptr;

    QString Text(unsigned id) const;
    // A module text used as a label: tabs removed, blanks trimmed.
    QString Label(unsigned id) const;
    // A refusal: exclamation message box through the program's message box,
    // then the focus goes to the offending control.
    void Refuse(const std::string& message, QWidget* focus) const;
    // A number field: empty or non-numeric text (decimal point or comma) is
    // refused with its message, after the field's name (its accessible name);
    // the field gets the focus.
    bool ReadNumber(QLineEdit* edit, double& value) const;
    // Makes edit refuse, as typed, characters that can never make a number by
    // the program's rule; what is left incomplete is refused on OK.
    static void MakeNumberField(QLineEdit* edit);
    // OK and Cancel with the module's texts, wired to accept and reject.
    QDialogButtonBox* OkCancel(QDialog* dialog) const;
    // Bitmap of the module as button picture; false when there is none.
    bool SetBitmap(QWidget* button, unsigned bitmap) const;

    static QString Number(double value, int decimals);
    // The program's strict number rule (base/StrictNumber.h).
    static bool ParseNumber(const QString& text, double& value);
};
