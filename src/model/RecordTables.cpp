#include "model/RecordTables.h"

#include "model/CatalogueTables.h"

namespace model
{

using namespace catalogue;

RecordTable& RecordTables::table (int mode)
{
    return tables[(size_t) tableIdOf (mode)];
}

const RecordTable& RecordTables::table (int mode) const
{
    return tables[(size_t) tableIdOf (mode)];
}

Record& RecordTables::recordOf (int mode, int id, JogFunction jog)
{
    return table (mode)[(size_t) recordRowOf (id, jog)];
}

const Record& RecordTables::recordOf (int mode, int id, JogFunction jog) const
{
    return table (mode)[(size_t) recordRowOf (id, jog)];
}

int RecordTables::channelOf (int mode, int id, JogFunction jog) const
{
    return (recordOf (mode, id, jog)[1] & 0x0f) + 1;
}

int RecordTables::typeCodeOf (int mode, int id, JogFunction jog) const
{
    return recordOf (mode, id, jog)[0];
}

int RecordTables::dataOf (int mode, int id, JogFunction jog) const
{
    return recordOf (mode, id, jog)[2];
}

int RecordTables::defaultValueOf (int mode, int id, JogFunction jog) const
{
    const auto kind = controlKindOf (id);
    const int p = indexInKind (id, jog);

    if (isHuiMode (mode))
    {
        switch (kind)
        {
            case button:
                return p < 40 ? p + 19 : builtin::huiButtonDefaults[(size_t) (id - 41)];
            case knob:
                return 9 + p;
            case jogWheel:
                return jog.page == 0 ? huiJogWheelRow : huiJogFunctions[(size_t) (jog.side + 2 * (jog.page - 1))];
            case fader:
                return p;
            case masterFader:
                return 8;
        }
    }

    switch (kind)
    {
        case button:
            return p < 40 ? p : recordOf (mode, id, jog)[2];
        case knob:
            return 16 + p;
        case jogWheel:
            return jog.page == 0 ? 60 : p;
        case fader:
        case masterFader:
            return 0;
    }

    return 0;
}

void RecordTables::setType (int mode, int id, JogFunction jog, int code)
{
    if (isHuiMode (mode))
        return;

    auto& r = recordOf (mode, id, jog);
    r[0] = static_cast<uint8_t> (code);
    r[1] = static_cast<uint8_t> (((code << 4) | (r[1] & 0x0f)) & 0xff);
}

void RecordTables::setChannel (int mode, int id, JogFunction jog, int channel)
{
    if (isHuiMode (mode))
        return;

    // The channel stays inside its nibble so the type nibble always survives.
    auto& r = recordOf (mode, id, jog);
    r[1] = static_cast<uint8_t> ((r[1] & 0xf0) | ((channel - 1) & 0x0f));
}

void RecordTables::setData (int mode, int id, JogFunction jog, int data)
{
    if (isHuiMode (mode))
        return;

    recordOf (mode, id, jog)[2] = static_cast<uint8_t> (data & 0xff);
}

void RecordTables::reset (int mode)
{
    if (isHuiMode (mode))
    {
        huiRows = builtin::huiContent();
        return;
    }

    for (size_t t = 0; t < tables.size(); ++t)
    {
        tables[t] = builtin::defaultTable();

        const auto& patches = builtin::tablePatches[t];
        for (int i = 0; i < patches.count; ++i)
            tables[t][(size_t) patches.patches[(size_t) i].row][2] = patches.patches[(size_t) i].data;
    }
}

} // namespace model
