#pragma once

#include "model/Catalogue.h"

namespace model
{

/** The built-in content of the record tables, as data. */
namespace catalogue::builtin
{
/** The default table every three-byte table starts from. */
const RecordTable& defaultTable();

/** The built-in content of huiTable. */
const HuiTable& huiContent();

/** The data bytes that a table changes from the default table. */
struct Patch
{
    int row;
    uint8_t data;
};

/** The patches of one table, in the order of TableId. */
struct TablePatches
{
    std::array<Patch, 5> patches;
    int count;
};

extern const std::array<TablePatches, numTables> tablePatches;

/** The default HUI values of buttons 41 to 64, in id order. */
extern const std::array<int, 24> huiButtonDefaults;

} // namespace catalogue::builtin

} // namespace model
