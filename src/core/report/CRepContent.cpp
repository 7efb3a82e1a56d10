/*
 * Default section behaviour: every owner gets the bare title ":", no lines, and edit command 0.
 */
#include "report/CRepContent.h"

std::string CRepContent::GetTitle(const COrvaObj* /*owner*/)
{
    return ":";
}

bool CRepContent::Fill(COrvaDrawObj& /*item*/, COrvaObj& /*owner*/)
{
    return false;
}

unsigned CRepContent::GetEditCommand(const COrvaObj* /*owner*/)
{
    return 0;
}
