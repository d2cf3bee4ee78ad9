// An LZSS encoder for library chunks, the counterpart of the viewer's decoder.
#pragma once
#include <string>

#include "tools/encode/lz_item.h"

// The stream that decodes to `raw` when its whole length is given as the count. It references
// only ring positions the decoder is sure to hold: the initial spaces and bytes it has written.
// Of all the streams that do, it is one of the shortest.
std::string LZSSEncode(const std::string& raw);

// The stream of exactly `items`, which must cover `raw` with copies of 3 to 18 bytes that reach
// no further back than the decoder's initial spaces.
std::string LZSSEncodeItems(const std::string& raw, const LzParse& items);
