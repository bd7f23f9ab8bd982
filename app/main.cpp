// Lumidex: the photo catalogue. The data directory is the current directory at start; every table
// is opened from it by absolute path.
#include "app/startup.h"

int main(int argc, char** argv) { return lx::app::runLumidex(argc, argv); }
