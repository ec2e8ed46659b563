// One input file of tarvodxf as a DXF file, for cli::convert.
#pragma once

#include <string>
#include <vector>

#include "cli/convert.h"
#include "platform/file.h"

namespace dxf {

// Writes `in`, of `kind`, as DXF onto `out` (a cli::Render): false when the
// input could not be read or the output not written; the warnings of the
// conversion go into `outcome`.
bool render(cli::InputKind kind, File& in, File& out, const std::string& title, const cli::Options& options,
            cli::Outcome& outcome);

// The text of --help.
const char* helptext();

// Runs tarvodxf; returns its exit status (cli::run): every input's DXF goes
// beside it as NAME.dxf, or where -o says.
int tarvodxf(const std::vector<std::string>& args);

}  // namespace dxf
