#pragma once

#include "model/Identifiers.h"
#include "model/MappingSession.h"

namespace testsupport
{
/** Makes the user-defined mode current, with strip 3 mute (control 19) edited to controller 20 on
    channel 5: a message that no mode's defaults give it.
*/
inline void editStrip3Mute (model::MappingSession& session)
{
    using namespace model::catalogue;
    session.setMode (CtMode::userDefined);
    auto& records = session.getRecords();
    records.setType (CtMode::userDefined, 19, session.getJog(), controllerCode);
    records.setChannel (CtMode::userDefined, 19, session.getJog(), 5);
    records.setData (CtMode::userDefined, 19, session.getJog(), 20);
    session.getCurrentMap().getControlById (19).setProperty (model::ids::value, 20, nullptr);
}
} // namespace testsupport
