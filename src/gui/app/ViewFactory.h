#pragma once

class OrSetup_482_Doc;
class QWidget;
struct CServices;

// The view of a document window. Every document window gets its view here,
// so the setup view replaces the interim one in this one place.
QWidget* CreateSetupView(CServices& services, OrSetup_482_Doc& doc, QWidget* parent);
