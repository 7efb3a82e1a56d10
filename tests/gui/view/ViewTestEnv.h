#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../GuiFixture.h"
#include "model/CDocObserver.h"
#include "model/OrSetup_482_Doc.h"
#include "view/OrSetup_View.h"

// A new setup document whose changes reach its views, as the document window does.
struct ViewDoc : CDocObserver {
    ViewDoc(CServices& services, const std::string& title)
        : doc(services)
    {
        doc.AddObserver(this);
        doc.OnNewDocument();
        doc.SetTitle(title);
    }
    void OnDocumentChanged(OrSetup_482_Doc&, unsigned changes) override
    {
        if (changes & kDocDataChanged)
            for (OrSetup_View* v : views)
                v->OnUpdate();
    }
    OrSetup_View& AddView(CServices& services, int width = 800, int height = 600)
    {
        owned.push_back(std::make_unique<OrSetup_View>(services, doc));
        OrSetup_View& v = *owned.back();
        views.push_back(&v);
        v.resize(width, height);
        return v;
    }

    OrSetup_482_Doc doc;
    std::vector<OrSetup_View*> views;
    std::vector<std::unique_ptr<OrSetup_View>> owned;
};
