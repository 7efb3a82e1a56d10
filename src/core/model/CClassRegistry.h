#pragma once

#include <span>
#include <string_view>

#include "model/COrvaObj.h"

// The immutable table of persistent parameter classes, looked up by the class
// names read from setup files.
class CClassRegistry {
public:
    static const CClassDescriptor* Find(std::string_view name);
    static std::span<const CClassDescriptor* const> All();
};
