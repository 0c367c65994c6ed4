#ifndef COMMANDLINEANSWER_H
#define COMMANDLINEANSWER_H

#include <optional>

// --help and --version are answered on the terminal, as desktop programs
// do, before anything needs a display: the window is never built and the
// program ends with the returned status (0, or 1 when standard output
// could not be written). Nothing is returned when the arguments ask for
// the window.
std::optional<int> answerOnCommandLine(int &argc, char **argv);

#endif // COMMANDLINEANSWER_H
