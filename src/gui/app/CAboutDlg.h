#pragma once

#include <QDialog>
#include <QIcon>

#include "base/Services.h"

class LanguageModule;

// The program icon drawn twice as large in a framed box with a shadow.
class CAboutIcon : public QWidget {
    Q_OBJECT
public:
    CAboutIcon(const QIcon& icon, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};

// About box (command 57664): icon, product title, legal notice, type number and version.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    CAboutDlg(CServices& services, const LanguageModule& module, bool secondBrand, QWidget* parent);
};
