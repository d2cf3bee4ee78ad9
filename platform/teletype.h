// Text written the way DOS writes standard output to the console: at the cursor, a line end
// going to column 1 of the next row, the screen scrolling up past row 25.
#pragma once
#include <cstddef>

void TeletypeWrite(const char* bytes, size_t count);
