#include "app/ViewFactory.h"

#include "app/CReportTextView.h"

QWidget* CreateSetupView(CServices& services, OrSetup_482_Doc& doc, QWidget* parent)
{
    return new CReportTextView(services, doc, parent);
}
