// One input file of tarvosvg as an SVG picture, for cli::convert.
#pragma once

#include <string>

#include "cli/convert.h"
#include "platform/file.h"

namespace svg {

// Renders `in`, of `kind`, as an SVG onto `out` (a cli::Render): false when
// the input could not be read or the output not written; the warnings of
// the picture go into `outcome`.
bool render(cli::InputKind kind, File& in, File& out, const std::string& title, const cli::Options& options,
            cli::Outcome& outcome);

}  // namespace svg
