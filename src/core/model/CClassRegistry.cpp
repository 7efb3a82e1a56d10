/*
 * Maps a class name read from an archive to its descriptor by scanning a fixed table. The table is
 * also exposed whole, for callers that walk every class. A class left out of the table cannot be
 * loaded, because CArchive's reader throws badClass when Find returns null.
 */
#include "model/CClassRegistry.h"

#include "model/CAusgangData.h"
#include "model/CDateiInfo.h"
#include "model/CDateiInfoGesamtData.h"
#include "model/CDateiInfoTextData.h"
#include "model/CEingangData.h"
#include "model/CGeraeteKonfig.h"
#include "model/CGerdatData.h"
#include "model/CKalKonf.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/CLinWerte.h"
#include "model/CLongObj.h"
#include "model/CModbusParam.h"
#include "model/CProgrammVersion.h"
#include "model/CReferenz.h"
#include "model/CStdEinstData.h"
#include "model/CTagNrData.h"
#include "model/CTagNrKopf.h"
#include "model/CTeilData.h"
#include "model/CWordObj.h"

namespace {
const CClassDescriptor* const kClasses[] = {
    &COrvaObj::kClass,
    &CProgrammVersion::kClass,
    &CGeraeteKonfig::kClass,
    &CDateiInfoTextData::kClass,
    &CDateiInfo::kClass,
    &CDateiInfoGesamtData::kClass,
    &CLinWerte::kClass,
    &CLongObj::kClass,
    &CWordObj::kClass,
    &CReferenz::kClass,
    &CTeilData::kClass,
    &CKalKonf::kClass,
    &CEingangData::kClass,
    &CAusgangData::kClass,
    &CGerdatData::kClass,
    &CKonfigParamData::kClass,
    &CKundLinData::kClass,
    &CKundLinMani::kClass,
    &CModbusParam::kClass,
    &CStdEinstData::kClass,
    &CTagNrData::kClass,
    &CTagNrKopf::kClass,
};
} // namespace

const CClassDescriptor* CClassRegistry::Find(std::string_view name)
{
    // The match is exact and byte for byte, and the first matching entry wins; any name not in the
    // table gives null.
    for (const CClassDescriptor* cls : kClasses)
        if (name == cls->name)
            return cls;
    return nullptr;
}

std::span<const CClassDescriptor* const> CClassRegistry::All()
{
    // The span views the static array, so it stays valid for the life of the program.
    return kClasses;
}
