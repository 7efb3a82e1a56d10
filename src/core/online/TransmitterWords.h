#pragma once

// The word map lives in the model, below the transfer and the online classes.
#include "model/TransmitterWords.h"
