// Stand-in for the typed-command line until it is built: typed characters are ignored.
#include "shell/typed_commands.h"

int16_t CmdTypeKey(int16_t) {
  return 0;
}
