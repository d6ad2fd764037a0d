#pragma once

#include "model/Catalogue.h"

namespace model
{

/** The device rows of every mode, as a transfer sends them: the eleven three-byte tables (several
    modes share one) and the HUI table. The editor writes a control's type, channel and data here
    as the user edits them; building a map of a mode refills them (see reset).

    One belongs to each mapping document; it starts zeroed, as before any map is built.
*/
class RecordTables
{
public:
    /** The table of a mode's records; for HUI mode that is the MCP table. */
    catalogue::RecordTable& table (catalogue::CtMode mode);
    const catalogue::RecordTable& table (catalogue::CtMode mode) const;

    /** Every three-byte table, in the order of catalogue::TableId. */
    const std::array<catalogue::RecordTable, catalogue::numTables>& getTables() const { return tables; }

    catalogue::HuiTable& hui() { return huiRows; }
    const catalogue::HuiTable& hui() const { return huiRows; }

    int channelOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog) const;
    int typeCodeOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog) const;
    int dataOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog) const;

    /** The value a control of the mode starts with in a new map. */
    int defaultValueOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog) const;

    // These write the mode's table, and nothing in HUI mode.
    void setType (catalogue::CtMode mode, int id, catalogue::JogFunction jog, int code);
    void setChannel (catalogue::CtMode mode, int id, catalogue::JogFunction jog, int channel);
    void setData (catalogue::CtMode mode, int id, catalogue::JogFunction jog, int data);

    /** Refills the HUI table for HUI mode; for any other mode, every three-byte table with its
        per-mode patches, so the edits of every mode but HUI are gone.
    */
    void reset (catalogue::CtMode mode);

    bool operator== (const RecordTables& other) const { return tables == other.tables && huiRows == other.huiRows; }
    bool operator!= (const RecordTables& other) const { return ! operator== (other); }

private:
    catalogue::Record& recordOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog);
    const catalogue::Record& recordOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog) const;

    std::array<catalogue::RecordTable, catalogue::numTables> tables {};
    catalogue::HuiTable huiRows {};
};

} // namespace model
