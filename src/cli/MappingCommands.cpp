#include "cli/Commands.h"

#include "model/ControlTexts.h"
#include "model/Identifiers.h"
#include "model/MapComparison.h"
#include "model/MappingSession.h"
#include "protocol/Products.h"

namespace catalogue = model::catalogue;

namespace cli
{
namespace
{
juce::var productJson (int productId)
{
    if (productId == protocol::UnknownProductId)
        return {};

    return object ({ { "id", productId }, { "name", protocol::getProductName (productId) } });
}

/** The unit of a product's surface; none for a product the editor does not map. */
std::optional<model::MappingSession::Unit> unitOfProduct (int productId)
{
    namespace ids = protocol::productIds;

    if (productId == ids::vantelM || productId == ids::vantelMPlus)
        return model::MappingSession::Unit::m;

    if (productId == ids::vantelX || productId == ids::vantelXPlus)
        return model::MappingSession::Unit::x;

    return std::nullopt;
}

juce::String unitName (model::MappingSession::Unit unit) { return unit == model::MappingSession::Unit::x ? "Vantel X" : "Vantel M"; }

/** A mode by the name that mapping files carry ("pro-tools") or by the editor's name of it ("HUI"),
    in any case: people copy the name from the editor's list as often as from a file.
*/
catalogue::CtMode modeFromArgument (const juce::String& text)
{
    const auto wanted = text.trim();
    juce::StringArray fileNames, editorNames;

    for (auto m : catalogue::allModes)
    {
        if (catalogue::modeIdString (m).equalsIgnoreCase (wanted) || catalogue::modeDisplayName (m).equalsIgnoreCase (wanted))
            return m;

        fileNames.add (catalogue::modeIdString (m));

        if (! catalogue::modeDisplayName (m).equalsIgnoreCase (catalogue::modeIdString (m)))
            editorNames.add (catalogue::modeDisplayName (m).quoted() + " (" + catalogue::modeIdString (m) + ")");
    }

    fail (Status::notFound, "no mode is named " + text.quoted() + "; the modes are " + fileNames.joinIntoString (", ") + ", also by the editor's names " + editorNames.joinIntoString (", ") + ", in any case");
}

/** What dump and send read: one map, the unit and the jog page. */
struct MapChoice
{
    juce::String source; // the file's path, or "--mode NAME"
    std::optional<model::MappingSession::Unit> unit;
    int jogPage = 0;
};

/** The unit and the jog page that the options give; no map yet. */
MapChoice readUnitAndPage (const Arguments& args)
{
    MapChoice choice;

    if (args.has ("--unit"))
    {
        const auto unit = args.get ("--unit").toLowerCase();

        if (unit != "m" && unit != "x")
            fail (Status::usage, "--unit takes m or x, not " + args.get ("--unit").quoted());

        choice.unit = unit == "x" ? model::MappingSession::Unit::x : model::MappingSession::Unit::m;
    }

    if (args.has ("--jog-page"))
    {
        const auto page = args.get ("--jog-page").trim();

        if (page != "0" && page != "1" && page != "2")
            fail (Status::usage, "--jog-page takes 0, 1 or 2, not " + page.quoted());

        choice.jogPage = page.getIntValue();
    }

    return choice;
}

MapChoice readMapChoice (const Arguments& args)
{
    if (args.positionals.isEmpty() == ! args.has ("--mode"))
        fail (Status::usage, "kelo " + args.verb + " takes a mapping FILE or --mode MODE, one of them" + "\n(kelo " + args.verb + " --help tells how to use it)");

    return readUnitAndPage (args);
}

/** A session that leaves the editor's settings untouched, showing the unit. */
std::unique_ptr<model::MappingSession> sessionFor (model::MappingSession::Unit unit)
{
    auto session = std::make_unique<model::MappingSession> (model::MappingSession::Settings::untouched);
    session->setUnit (unit);
    return session;
}

/** The session holding the map of the mapping file at path, current, with the unit and jog page.
    The file goes through the editor's own loading. The jog page is set before the file loads, so
    that the jog wheel's messages of a user-defined file fill the rows of that page, as when the
    editor shows the page while it loads the file.
*/
std::unique_ptr<model::MappingSession> sessionWithFile (const juce::String& path, const MapChoice& choice, model::MappingSession::Unit unit)
{
    auto session = sessionFor (unit);
    session->setJog ({ choice.jogPage, 0 });
    loadMappingFile (*session, path);
    return session;
}

/** The session holding the map that the arguments name (--mode, or the first word as a file),
    current, with the unit and jog page. A mode gives the map that the editor builds for it.
*/
std::unique_ptr<model::MappingSession> sessionWithMap (const Arguments& args, const MapChoice& choice, model::MappingSession::Unit unit)
{
    if (! args.has ("--mode"))
        return sessionWithFile (args.positionals[0], choice, unit);

    auto session = sessionFor (unit);
    const auto mode = modeFromArgument (args.get ("--mode"));
    session->setMode (mode);

    if (! session->getCurrentMap().isValid())
        session->useDefaultMap (mode);

    session->setJog ({ choice.jogPage, 0 });
    return session;
}

juce::String hex (const juce::MidiMessage& message)
{
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 1).toUpperCase();
}

/** Every message of the session's transfer as a line of hexadecimal, in the order sent. */
juce::StringArray transferLines (const model::MappingSession& session)
{
    const auto bytes = session.buildTransfer();
    juce::StringArray lines;
    lines.add (hex (model::transfer::headerMessage (bytes.header)));

    for (const auto& payload : bytes.payloads)
        for (const auto metadata : model::transfer::blockMessages (payload))
            lines.add (hex (metadata.getMessage()));

    lines.add (hex (model::transfer::closingMessage()));
    return lines;
}
} // namespace

//==============================================================================
void loadMappingFile (model::MappingSession& session, const juce::String& path)
{
    const auto file = fileFromArgument (path);

    if (! file.existsAsFile())
        fail (Status::notFound, "no file " + path.quoted());

    if (const auto loaded = session.loadFromFile (file); loaded.failed())
        fail (Status::failed, path + ": " + loaded.getErrorMessage());
}

Outcome listPorts (const Context& context, const Arguments&)
{
    const Surfaces surfaces (context);
    juce::Array<juce::var> ports;
    juce::String text;

    for (const auto& surface : surfaces.directory.getSurfaces())
    {
        const auto recognised = surface.recognition != devices::Recognition::unknown && ! surface.loader;
        auto portName = [] (const std::optional<devices::Port>& p)
        { return p.has_value() ? juce::var (p->name) : juce::var(); };

        ports.add (object ({ { "selector", surface.getSelector() },
                             { "input", portName (surface.input) },
                             { "output", portName (surface.output) },
                             { "product", recognised ? productJson (surface.productId) : juce::var() },
                             { "recognisedBy", surface.loader ? juce::String ("name") : devices::recognitionText (surface.recognition) },
                             { "loader", surface.loader } }));

        const auto productText = recognised ? juce::String (surface.productId) + "\t" + protocol::getProductName (surface.productId)
                                            : juce::String ("-\t") + (surface.loader ? "firmware loader" : "-");
        text << surface.getSelector() << "\t" << productText << "\t" << (surface.loader ? juce::String ("name") : devices::recognitionText (surface.recognition))
             << "\t" << (surface.input.has_value() ? surface.input->name : juce::String ("-"))
             << "\t" << (surface.output.has_value() ? surface.output->name : juce::String ("-")) << "\n";
    }

    // An empty list on stdout looks like a fault of Kelo's; the usual cause is a surface not
    // connected or not switched on. With --json the empty array says it.
    if (ports.isEmpty() && ! context.json)
        context.note ("no MIDI ports were found: connect the Vantel M or Vantel X with its USB cable and switch it on, then run kelo ports again");

    return { text, object ({ { "ports", ports } }) };
}

Outcome showMapping (const Context&, const Arguments& args)
{
    if (args.positionals.isEmpty())
        fail (Status::usage, "kelo show needs a mapping FILE\n(kelo show --help tells how to use it)");

    model::MappingSession session (model::MappingSession::Settings::untouched);
    loadMappingFile (session, args.positionals[0]);
    const auto file = fileFromArgument (args.positionals[0]);

    const auto map = session.getCurrentMap();
    const auto mode = map.getMode();
    const auto& records = session.getRecords();
    const auto jog = session.getJog();

    juce::Array<juce::var> controls;
    juce::String text;
    text << "mode: " << catalogue::modeIdString (mode) << " (" << catalogue::modeDisplayName (mode) << ")\n";

    for (int id = 1; id <= catalogue::numControls; ++id)
    {
        const auto control = map.getControlById (id);
        const auto name = model::controlTexts::controlName (id);
        juce::String label, message;

        // The editor shows nothing on a control that the file lacks.
        if (control.isValid())
        {
            label = model::controlTexts::messageLabel (mode, catalogue::controlKindOf (id), id, control[model::ids::value].toString().getIntValue(), records, jog);
            message = model::controlTexts::describeMessage (label, mode, id, records, jog);
        }

        controls.add (object ({ { "id", id }, { "name", name }, { "kind", catalogue::kindName (catalogue::controlKindOf (id)) }, { "label", label }, { "message", message }, { "inFile", control.isValid() } }));
        text << juce::String (id).paddedLeft (' ', 2) << "  " << name.paddedRight (' ', 20) << "  "
             << (control.isValid() ? (message.isEmpty() ? juce::String ("(no message)") : message) : juce::String ("(not in the file)")) << "\n";
    }

    return { text, object ({ { "file", file.getFullPathName() }, { "mode", catalogue::modeIdString (mode) }, { "modeName", catalogue::modeDisplayName (mode) }, { "controls", controls } }) };
}

Outcome dumpTransfer (const Context&, const Arguments& args)
{
    const auto choice = readMapChoice (args);
    const auto session = sessionWithMap (args, choice, choice.unit.value_or (model::MappingSession::Unit::m));
    return { transferLines (*session).joinIntoString ("\n") + "\n", {} };
}

Outcome sendMapping (const Context& context, const Arguments& args)
{
    const auto choice = readMapChoice (args);

    if (! args.has ("--port"))
        fail (Status::usage, "kelo send needs --port PORT\n(kelo send --help tells how to use it)");

    // The output is where the map goes: the port the user is told of.
    const auto surface = findSurface (context, args.get ("--port"), devices::Direction::output);
    const auto port = surface.output->getSelector();
    const auto portUnit = unitOfProduct (surface.productId);
    const auto unit = choice.unit.value_or (portUnit.value_or (model::MappingSession::Unit::m));

    // The editor asks first; the command line was told.
    if (portUnit.has_value() && *portUnit != unit)
        context.note ("the map is for the " + unitName (unit) + ", but the device " + port.quoted() + " is a " + unitName (*portUnit) + ": sending it anyway");

    const auto session = sessionWithMap (args, choice, unit);
    session->setOutputDeviceName (port);
    const auto numMessages = transferLines (*session).size();

    if (const auto sent = session->sendToDevice (*context.midi); sent.failed())
        fail (Status::failed, sent.getErrorMessage());

    const auto mode = session->getCurrentMode();
    const auto text = "Sent the " + catalogue::modeIdString (mode) + " map for the " + unitName (unit) + " to " + port.quoted() + ": " + juce::String (numMessages) + " messages.\n";

    return { text,
             object ({ { "port", port },
                       { "mode", catalogue::modeIdString (mode) },
                       { "unit", unit == model::MappingSession::Unit::x ? "x" : "m" },
                       { "jogPage", choice.jogPage },
                       { "messages", numMessages },
                       { "sent", true } }) };
}

Outcome compareMappings (const Context&, const Arguments& args)
{
    if (args.positionals.size() != 2)
        fail (Status::usage, "kelo diff compares two mapping files: kelo diff FILE FILE\n(kelo diff --help tells how to use it)");

    // Either file missing says so before the other is read.
    for (const auto& path : args.positionals)
        if (! fileFromArgument (path).existsAsFile())
            fail (Status::notFound, "no file " + path.quoted());

    const auto choice = readUnitAndPage (args);
    const auto unit = choice.unit.value_or (model::MappingSession::Unit::m);
    const auto ours = sessionWithFile (args.positionals[0], choice, unit);
    const auto theirs = sessionWithFile (args.positionals[1], choice, unit);

    namespace comparison = model::mapComparison;
    const auto compared = comparison::compare (*ours, *theirs);
    const auto lines = comparison::lines (compared);

    juce::Array<juce::var> controls;

    for (const auto& difference : compared.controls)
        controls.add (object ({ { "id", difference.id },
                                { "name", model::controlTexts::controlName (difference.id) },
                                { "from", difference.ours },
                                { "to", difference.theirs },
                                { "fromBytes", comparison::bytesText (difference.ourMessages) },
                                { "toBytes", comparison::bytesText (difference.theirMessages) } }));

    const auto modes = compared.modesDiffer() ? object ({ { "from", catalogue::modeIdString (compared.ourMode) }, { "to", catalogue::modeIdString (compared.theirMode) } })
                                              : juce::var();

    const auto json = object ({ { "same", compared.same() },
                                { "files", juce::Array<juce::var> { fileFromArgument (args.positionals[0]).getFullPathName(), fileFromArgument (args.positionals[1]).getFullPathName() } },
                                { "unit", unit == model::MappingSession::Unit::x ? "x" : "m" },
                                { "jogPage", choice.jogPage },
                                { "mode", modes },
                                { "controls", controls } });

    return { lines.isEmpty() ? juce::String() : lines.joinIntoString ("\n") + "\n", json, compared.same() ? Status::done : Status::failed };
}

Outcome writePicture (const Context& context, const Arguments& args)
{
    if (args.positionals.size() != (args.has ("--mode") ? 1 : 2))
        fail (Status::usage, "kelo picture takes a mapping FILE or --mode MODE, one of them, and then the picture to write, OUT.png\n(kelo picture --help tells how to use it)");

    const auto& outPath = args.positionals[args.positionals.size() - 1];
    const auto out = fileFromArgument (outPath);

    // A slip of the order (kelo picture a.kelo b.kelo) must not write a picture over a mapping file.
    if (! out.hasFileExtension ("png"))
        fail (Status::usage, "kelo picture writes a PNG file, whose name ends in .png, not " + outPath.quoted() + "\n(kelo picture --help tells how to use it)");

    if (! out.getParentDirectory().isDirectory())
        fail (Status::notFound, "no folder " + out.getParentDirectory().getFullPathName().quoted() + " to write " + out.getFileName().quoted() + " in");

    if (context.environment.writePicture == nullptr)
        fail (Status::failed, "this program cannot draw the surface");

    const auto choice = readUnitAndPage (args);
    const auto unit = choice.unit.value_or (model::MappingSession::Unit::m);
    const auto session = sessionWithMap (args, choice, unit);

    if (const auto written = context.environment.writePicture (*session, out); written.failed())
        fail (Status::failed, outPath + ": " + written.getErrorMessage());

    const auto mode = session->getCurrentMode();
    return { "Wrote the picture of the " + catalogue::modeIdString (mode) + " map for the " + unitName (unit) + " to " + outPath.quoted() + ".\n", {} };
}
} // namespace cli
