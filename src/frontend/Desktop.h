#pragma once

namespace frontend {

// The desktop game: window, renderer, input and sound output.
int runDesktop(int argc, char** argv);

}  // namespace frontend
