// messages.hpp -- what the library reports while the tool works.  The
// library's default error handler would end the process with its own text;
// the tool collects the reports instead and names the glyph or file.
#ifndef TULO_FONT_MESSAGES_HPP
#define TULO_FONT_MESSAGES_HPP

#include <string>

namespace tulofont {

// Installs returning handlers for SWF_error and SWF_warn.
void collectLibraryMessages();
// The first error reported since the last call, or the empty string.
std::string takeLibraryError();

}  // namespace tulofont

#endif
