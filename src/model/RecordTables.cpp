/*
 * Maps a mode, a control id and a jog function to one three-byte row, and reads or edits that row.
 * The mode selects the table and the id and jog select the row, so an edit shows in every mode
 * that shares the table. Byte 0 holds the type code, byte 1 repeats it in the high nibble above
 * the zero-based channel, and byte 2 holds the data. The setters leave the rows alone in HUI mode,
 * whose content changes here only through reset.
 */
#include "model/RecordTables.h"

#include "model/CatalogueTables.h"

namespace model
{

catalogue::RecordTable& RecordTables::table (catalogue::CtMode mode)
{
    return tables[(size_t) catalogue::tableIdOf (mode)];
}

const catalogue::RecordTable& RecordTables::table (catalogue::CtMode mode) const
{
    return tables[(size_t) catalogue::tableIdOf (mode)];
}

catalogue::Record& RecordTables::recordOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog)
{
    return table (mode)[(size_t) catalogue::recordRowOf (id, jog)];
}

const catalogue::Record& RecordTables::recordOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog) const
{
    return table (mode)[(size_t) catalogue::recordRowOf (id, jog)];
}

int RecordTables::channelOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog) const
{
    // The nibble counts channels from 0 and callers count from 1, so a byte of 0x93 gives channel
    // 4.
    return (recordOf (mode, id, jog)[1] & 0x0f) + 1;
}

int RecordTables::typeCodeOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog) const
{
    return recordOf (mode, id, jog)[0];
}

int RecordTables::dataOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog) const
{
    return recordOf (mode, id, jog)[2];
}

int RecordTables::defaultValueOf (catalogue::CtMode mode, int id, catalogue::JogFunction jog) const
{
    const auto kind = catalogue::controlKindOf (id);
    const int p = catalogue::indexInKind (id, jog);

    if (catalogue::isHuiMode (mode))
    {
        switch (kind)
        {
            case catalogue::ControlKind::button:
                // The first forty buttons run in sequence from 19 to 58. The others are looked up
                // by id, with id 41 at entry 0.
                return p < 40 ? p + 19 : catalogue::builtin::huiButtonDefaults[(size_t) (id - 41)];
            case catalogue::ControlKind::knob:
                return 9 + p;
            case catalogue::ControlKind::jogWheel:
                // Pages from 1 on hold two entries each, one per side, so page 2 with side 1 reads
                // entry 3.
                return jog.page == 0 ? catalogue::huiJogWheelRow : catalogue::huiJogFunctions[(size_t) (jog.side + 2 * (jog.page - 1))];
            case catalogue::ControlKind::fader:
                return p;
            case catalogue::ControlKind::masterFader:
                return 8;
        }
    }

    switch (kind)
    {
        case catalogue::ControlKind::button:
            // From index 40 on there is no formula. The value is the data byte now in the row, so
            // the tables must have been filled by reset first.
            return p < 40 ? p : recordOf (mode, id, jog)[2];
        case catalogue::ControlKind::knob:
            return 16 + p;
        case catalogue::ControlKind::jogWheel:
            return jog.page == 0 ? 60 : p;
        case catalogue::ControlKind::fader:
        case catalogue::ControlKind::masterFader:
            return 0;
    }

    return 0;
}

void RecordTables::setType (catalogue::CtMode mode, int id, catalogue::JogFunction jog, int code)
{
    if (catalogue::isHuiMode (mode))
        return;

    auto& r = recordOf (mode, id, jog);
    r[0] = static_cast<uint8_t> (code);
    // The type is stored twice and both copies must agree. Code 9 on a byte of 0xB3 gives 0x93,
    // which keeps the channel.
    r[1] = static_cast<uint8_t> (((code << 4) | (r[1] & 0x0f)) & 0xff);
}

void RecordTables::setChannel (catalogue::CtMode mode, int id, catalogue::JogFunction jog, int channel)
{
    if (catalogue::isHuiMode (mode))
        return;

    // The channel stays inside its nibble so the type nibble always survives.
    auto& r = recordOf (mode, id, jog);
    // Channel 4 on a byte of 0x91 gives 0x93.
    r[1] = static_cast<uint8_t> ((r[1] & 0xf0) | ((channel - 1) & 0x0f));
}

void RecordTables::setData (catalogue::CtMode mode, int id, catalogue::JogFunction jog, int data)
{
    if (catalogue::isHuiMode (mode))
        return;

    recordOf (mode, id, jog)[2] = static_cast<uint8_t> (data & 0xff);
}

void RecordTables::reset (catalogue::CtMode mode)
{
    if (catalogue::isHuiMode (mode))
    {
        huiRows = catalogue::builtin::huiContent();
        return;
    }

    for (size_t t = 0; t < tables.size(); ++t)
    {
        // The defaults go in first because the patches change only the data byte of the rows they
        // name. In the other order the defaults would overwrite them.
        tables[t] = catalogue::builtin::defaultTable();

        const auto& patches = catalogue::builtin::tablePatches[t];
        for (int i = 0; i < patches.count; ++i)
            tables[t][(size_t) patches.patches[(size_t) i].row][2] = patches.patches[(size_t) i].data;
    }
}

} // namespace model
