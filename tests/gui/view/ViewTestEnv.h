/*
 * Gives GUI view tests a freshly created, titled setup document and attaches sized views to it;
 * owned keeps each view alive, while views lists the same views as plain pointers in the order
 * they were added.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../GuiFixture.h"
#include "model/OrSetup_482_Doc.h"
#include "view/OrSetup_View.h"

// A new setup document and its views (which follow it as observers).
struct ViewDoc {
    ViewDoc(CServices& services, const std::string& title)
        : doc(services)
    {
        doc.OnNewDocument();
        doc.SetTitle(title);
    }
    OrSetup_View& AddView(CServices& services, int width = 800, int height = 600)
    {
        owned.push_back(std::make_unique<OrSetup_View>(services, doc));
        OrSetup_View& v = *owned.back();
        views.push_back(&v);
        v.resize(width, height);
        return v;
    }

    // Declared before both view lists, so it is destroyed after the views that were built on it.
    OrSetup_482_Doc doc;
    std::vector<OrSetup_View*> views;
    std::vector<std::unique_ptr<OrSetup_View>> owned;
};
