/*
 * Creates each document window's setup view, passing the parent along.
 */
#include "app/ViewFactory.h"

#include "view/OrSetup_View.h"

QWidget* CreateSetupView(CServices& services, OrSetup_482_Doc& doc, QWidget* parent)
{
    return new OrSetup_View(services, doc, parent);
}
