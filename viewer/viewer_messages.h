// What the viewer says when it stops: txtview prints these texts, and shlkit check quotes them.
#pragma once

// LoadVLIBFile stops with this, naming the library, when the file cannot be opened.
constexpr const char kLibraryOpenMessage[] = "TXTVIEW ERROR : Error openning file.";
constexpr const char kFirstHeaderMessage[] = "TXTVIEW ERROR : Error reading first header.";
// Given when a library's first four bytes are not "VLIB".
constexpr const char kLibraryIdMessage[] = "TXTVIEW ERROR : Header on zk_vlib.";
constexpr const char kVersionReadMessage[] = "read error in LoadVLIBFile()";
// Given when the header's version exceeds kVlibNewestVersion.
constexpr const char kVersionMessage[] = "Unsupported file version ";
constexpr const char kSecondHeaderMessage[] = "TXTVIEW ERROR : Error reading second header.";
constexpr const char kSeekMessage[] = "TXTVIEW ERROR : Error seeking through file.";
constexpr const char kChunkHeaderMessage[] = "LIB File - Unable to read Header!";
constexpr const char kChunkIdMessage[] = "LIB File - BAD HeaderID!";
constexpr const char kChunkMemoryMessage[] = "Can't get memory";
// Given for any compression other than stored or LZSS, after the buffer has been allocated.
constexpr const char kChunkCompressionMessage[] = "Unknown Chunk.Compression Type!";
// ShowScreen stops with this when LoadVLIBFile returns 0: no entry bears the name, or stored data
// came up short.
constexpr const char kChunkNotLoadedMessage[] = "Error loading TEXT_SCEENS";
constexpr const char kUnknownSourceMessage[] = "ReadPtr() : Unknown SRC_PTR type";
constexpr const char kUnknownDestinationMessage[] = "WritePtr() : Unknown DEST_PTR type";
// FarRead stops with this for any length above 0xFFFF, since one DOS read takes a 16-bit count.
constexpr const char kLargeReadMessage[] = "FarRead doesn't support 64K reads yet!";
