/*
 * Stores the owning transfer and the step's byte total; the rest is inline.
 */
#include "comm/transfer/COrTransStep.h"

COrTransStep::COrTransStep(CSetupTransfer* owner, int total)
    : m_pOwner(owner)
    , m_nTotal(total)
{
}

COrTransStep::~COrTransStep() = default;
