// The device of `shlkit show`: the user's terminal, with a key wait that watches files, so an
// author edits a document in one window and reads it in another.
#pragma once
#include <string>
#include <vector>

#include "platform/backend_table.h"

// Thrown from a key wait when a watched file has changed: the presentation is then drawn
// again from the new files.
struct SourceChanged {};

// The terminal's table with its own key reads: queued keys first, then the terminal's,
// looking at the watched files while it waits.
const PlatformBackend& ShowBackend();

// Notes how `paths` stand now (modification time, size, file); a later change ends a key
// wait. A missing file is one that an editor is about to write: its coming back is the change.
void ShowWatch(const std::vector<std::string>& paths);

// Keys served before the terminal's, as if typed (to get back to a page).
void ShowQueueKeys(const std::vector<int>& keys);

// Whether ESC was the last key that came from the terminal since the last call of this.
bool ShowTakeEscape();
