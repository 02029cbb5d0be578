// The program as it starts (ProgramEntry), ended by the first painted frame of MainWindow.
#include <QCoreApplication>

#include "app/program_entry.h"
#include "first_paint_exit.h"

namespace {
void WatchMainWindow() { lorvane::bench::ExitOnFirstPaintOf("lorvane::MainWindow"); }
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(WatchMainWindow)

int main(int argc, char** argv) { return lorvane::ProgramEntry(argc, argv); }
