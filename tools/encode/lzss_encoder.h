// An LZSS encoder for library chunks, the counterpart of the viewer's decoder.
#pragma once
#include <string>

// The stream that decodes to `raw` when its whole length is given as the count. It references
// only ring positions the decoder is sure to hold: the initial spaces and bytes it has written.
std::string LZSSEncode(const std::string& raw);
