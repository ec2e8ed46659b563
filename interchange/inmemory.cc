/*
 * Runs a translator on files and a console held in memory and hands back the bytes of both.
 */
#include "interchange/inmemory.h"

namespace interchange {

Translated translateinmemory(Translator translator, std::string_view input, const Options& options, Carry& carry) {
  MemoryFile in{std::string(input)}, out;
  MemorySink screen;
  Translated result;
  {
    // The console is destroyed before its sink is emptied.
    Console console(screen);
    Context ctx{options, console, in, out, carry};
    result.ok = translator(ctx) && !ctx.failed;
  }
  result.output = out.bytes();
  result.console = screen.take();
  return result;
}

}  // namespace interchange
