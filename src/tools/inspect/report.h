// The inspector's report: sections of plain text for a person, or one JSON object with the
// same content for a program.
#pragma once
#include <string>

#include "tools/inspect/inspection.h"

namespace zev::inspect {

// The text report leaves out the settings that are not set, unless `all_settings`; the JSON
// report always lists them all.
std::u16string TextReport(const Inspection& inspection, bool all_settings = false);
std::u16string JsonReport(const Inspection& inspection);

// The equivalent java command in the target's own quoting: a POSIX shell's (cd, variables,
// the command) or Windows' command prompt's (cd /d, set, the command).
std::u16string JavaCommandText(const JavaCommand& command);

// Where a setting came from, as the report names it: "[Application]", "[Application+]",
// "per-user file", "not set".
std::u16string SourceName(const InspectedSetting& setting);

}  // namespace zev::inspect
