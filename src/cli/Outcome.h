#pragma once

#include <juce_core/juce_core.h>

/** What a command of the command line ends with: its exit status, and either its result or the
    text of its failure. Every status and every way out of a command is here.
*/
namespace cli
{
/** The exit statuses, the same for every verb. */
enum class Status : int
{
    done = 0,     // the job is done
    failed = 1,   // the job failed: device, transfer, server, a file that is not a mapping, a digest that does not match
    usage = 2,    // wrong usage
    notFound = 3, // something named was not found: port, file, mode, product, catalogue version
};

/** The statuses as --help lists them, one line each. */
juce::String statusTable();

/** A command that cannot go on: thrown by the commands, caught by cli::run, which prints the text
    on stderr (or as the JSON document's error) and ends with the status.
*/
struct Failure
{
    Status status;
    juce::String message;
};

[[noreturn]] inline void fail (Status status, const juce::String& message) { throw Failure { status, message }; }

/** A command's result: the text for stdout, and the same as one JSON value for --json; and the
    status, which is done but for a job whose answer is no (diff's "they differ").
*/
struct Outcome
{
    juce::String text;
    juce::var json;
    Status status = Status::done;
};

/** A JSON object of the pairs, in their order. */
juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties);

} // namespace cli
