// What the executable looks up when it loads the front ends' module.
#include "app/FrontEnd.h"

extern "C" const tabuleiro::app::FrontEndEntryPoints* tabuleiro_front_end_entry_points() {
  using namespace tabuleiro::app;
  static constexpr FrontEndEntryPoints kEntryPoints{&RunDesktop, &RunScreenshot, &FrontEndHasDisplay,
                                                    &RunTerminal};
  return &kEntryPoints;
}
