/*
 * Names the language module texts that the edit dialogs load, so code refers to kOk rather than to
 * its number. Each value selects one text in the module, so two names sharing a value would show
 * the same text.
 */
#pragma once

// Numbers of the edit dialogs' own texts in the language module.
namespace ids {
// The dialogs' own texts form one gapless block, from 23600 for kOk through 23631 for kTableError.
inline constexpr unsigned kOk = 23600;
inline constexpr unsigned kCancel = 23601;
inline constexpr unsigned kInputTitle = 23602;
inline constexpr unsigned kOutputTitle = 23603;
inline constexpr unsigned kInputClass = 23604;
inline constexpr unsigned kConnection = 23605;
inline constexpr unsigned kLeadResistance = 23606;
inline constexpr unsigned kUnit = 23607;
inline constexpr unsigned kRangeStart = 23608;
inline constexpr unsigned kRangeEnd = 23609;
inline constexpr unsigned kOffset = 23610;
inline constexpr unsigned kFilter = 23611;
inline constexpr unsigned kExternal = 23612;
inline constexpr unsigned kColdJunctionTemp = 23613;
inline constexpr unsigned kEnterNumber = 23614;
inline constexpr unsigned kOutputOption = 23615;
inline constexpr unsigned kCharacteristic = 23616;
inline constexpr unsigned kClearTable = 23617;
inline constexpr unsigned kFirstValue = 23618;
inline constexpr unsigned kLastValue = 23619;
inline constexpr unsigned kDetails = 23620;
inline constexpr unsigned kChartTitle = 23621;
inline constexpr unsigned kProgram = 23622;
inline constexpr unsigned kTypeNumber = 23623;
inline constexpr unsigned kVersion = 23624;
inline constexpr unsigned kENumber = 23625;
inline constexpr unsigned kCreated = 23626;
inline constexpr unsigned kChanged = 23627;
inline constexpr unsigned kRtdSensor = 23628;
inline constexpr unsigned kTcSensor = 23629;
inline constexpr unsigned kBadCell = 23630;
inline constexpr unsigned kTableError = 23631;
// kSeconds lies outside that block, so a new text must take 23632 rather than count on from here.
inline constexpr unsigned kSeconds = 21756;
// Tool tips of the fields.
inline constexpr unsigned kTipComment = 23114;
// The tool tips form their own gapless block, 23114 through 23118.
inline constexpr unsigned kTipCustomerTable = 23115;
inline constexpr unsigned kTipFillValues = 23116;
inline constexpr unsigned kTipPort = 23117;
inline constexpr unsigned kTipUndoDepth = 23118;
} // namespace ids
