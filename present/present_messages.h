// What the presenter says when it stops: the shell shows these texts, and shlkit check quotes
// them.
#pragma once

constexpr const char kRunTooLongMessage[] = "SHELL ERROR : Print buffer string too long!";
constexpr const char kRecursingPageEndMessage[] = "SHELL ERROR : Can't use ^EP when recursing!";
// Formatted with the number of page entries already in use.
constexpr const char kTooManyPagesFormat[] = "SHELL ERROR : Too many TextPresenter() pages. --> %d";
