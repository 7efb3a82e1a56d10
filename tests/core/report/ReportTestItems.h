#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TestServices.h"
#include "report/COrvaDrawObj.h"
#include "report/CRepItemList.h"
#include "report/CTabAtom.h"

// A report item with a fixed title and content given by the test.
class TestItem : public COrvaDrawObj {
public:
    TestItem(std::string title, std::function<void(COrvaDrawObj&)> fill, unsigned editCommand = 0)
        : m_title(std::move(title))
        , m_fill(std::move(fill))
        , m_editCommand(editCommand)
    {
    }

    std::string GetTitleText() const override { return m_title + ":"; }
    unsigned GetEditCommand() const override { return m_editCommand; }

protected:
    void FillContent() override { m_fill(*this); }

private:
    std::string m_title;
    std::function<void(COrvaDrawObj&)> m_fill;
    unsigned m_editCommand;
};

// An item of a title and n plain lines "<prefix> 1" ... (n + 2 lines).
inline std::function<void(COrvaDrawObj&)> PlainLines(int n, std::string prefix = "line")
{
    return [n, prefix](COrvaDrawObj& item) {
        for (int i = 1; i <= n; ++i)
            item.AddLine(prefix + " " + std::to_string(i));
    };
}

// A table of two columns with rows "r<i>" / "<i>".
inline std::unique_ptr<CTabAtom> MakeTable(int rows)
{
    auto table = std::make_unique<CTabAtom>();
    table->AddColumn("Name", 8, kRepAlignLeft);
    table->AddColumn("Wert", 6, kRepAlignRight);
    for (int i = 1; i <= rows; ++i)
        table->AddRow({ "r" + std::to_string(i), std::to_string(i) });
    return table;
}

inline std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Services with the footer labels of the page frame.
struct ReportServices : TestServices {
    ReportServices()
        : TestServices("/")
    {
        strings.Set(21651, "Info:");
        strings.Set(21652, "Datei:");
        strings.Set(21653, "Produkt:");
        strings.Set(21654, "Erstellt:");
        strings.Set(21655, "Programm:");
        strings.Set(21656, "Geaendert:");
        strings.Set(21657, "Version:");
        strings.Set(21658, "Seite:");
    }
};
