#pragma once

namespace korvane {

// Shows "Press any key to return to Korvane" on the bottom row, drops every
// key typed ahead and waits for one key or click.
void PauseLine();

}  // namespace korvane
