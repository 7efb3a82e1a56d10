#pragma once

#include "calc/CLinearisierungBasis.h"

// Intermediate level of the linearization classes; adds nothing of its own.
class CLinearisierung : public CLinearisierungBasis { };
