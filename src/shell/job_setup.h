#pragma once
// Setting up one translation job: the input window with the two format
// columns, the writability test of the drive that holds the program's own
// files, the source and target names (typed or from the command line), the
// wildcard batch that picks one drawing per job, and finally the open source
// drawing and the created target file the translators work on.

#include "shell/shell_state.h"

#include <string>
#include <string_view>

namespace zentrav {

// Format marks of the input window: which column of the header gets a "*".
constexpr int NO_FORMAT_MARK = 0;
constexpr int DXF_FORMAT_MARK = 1;
constexpr int TARN_FORMAT_MARK = 2;

// Settles the job of shell.menuChoice. On return either menuChoice is 'A'
// to 'D' with shell.sourceText open and shell.targetText created (under its
// temporary name, see createPendingTarget), or it is 'F' (Esc at a prompt,
// the drive question included, or a batch with no further drawing) and
// nothing is open. Raises FatalIoError when a found source cannot be opened.
void setUpTranslationJob(ShellState& shell);

// Creates the job's target under a fresh temporary name beside name (the
// name it takes when complete), ending in extension, and opens
// shell.targetText on it; shell.pendingTarget holds both names. False when it cannot be
// created. Both forms of the program write their targets so, except on a
// device or a pipe (HostFiles::isSpecialFile), which is opened and written in
// place and never renamed over or removed.
bool createPendingTarget(ShellState& shell, const std::string& name, std::string_view extension);

// After the translator has returned and the job's files are closed: a
// completed translation (entityCount 0 or more) puts its target in place,
// replacing an existing file of that name; any other drops the temporary
// file, so an existing target stays as it was and no empty file is left (a
// translator that removed the file itself, as on Esc, does no harm). Throws
// FatalIoError("rename", name, reason), the temporary file removed, when a
// completed target cannot be put in place.
void settleTarget(ShellState& shell);

// Drops the target still pending (for a translation that an exception
// ended): its stream is abandoned and the temporary file removed. Never
// throws.
void dropPendingTarget(ShellState& shell) noexcept;

// The top of the input window (window 2): the translator's title and the
// "*" marks of the input and output formats (NO_FORMAT_MARK leaves both
// rows of a column blank).
void drawJobHeader(ShellState& shell, int inputMark, int outputMark);

// Message 15, then asks for a drive letter A to F in window 3 (any other key
// counts as A) and makes it the default prefix, "A:" to "F:"; a line under
// the question says that --drive maps letters to directories. Esc leaves the
// prefix as it is and returns false (the job set-up then goes back to the
// menu).
bool designateDefaultDrive(ShellState& shell);

// The name editor on row 8 of window 2, starting at startColumn. Sets name
// to the typed text (upper case, at most 79 characters), to "*" for Enter
// on an empty entry, or to the one-character text ESCAPE_KEY for Esc. The
// eightieth typed character ends the entry.
void editName(ShellState& shell, std::string& name, int startColumn);

// Sets path to the directory part of name: everything up to its last "\",
// "/" or ":". A ":" that is not the second character first loses what stands
// before the letter in front of it (XYZ:PART becomes Z:PART; :PART becomes
// PART). name otherwise keeps its full text.
void splitPath(std::string& name, std::string& path);

// Removes the extension of a name's last component: the text from the last
// "." after the last "\", "/" or ":". A "." in a directory name is kept.
void removeExtension(std::string& name);

// Checks sourceName against sourcePath: a wildcard in the path (message 31)
// or nothing but a path (message 32) empties both; a "*" in the name starts
// a batch. batchMode is false otherwise.
void checkSourceName(ShellState& shell);

// Removes the first "*" of targetName; when there was one and targetPath
// holds a "*" too, reports message 31 and sets targetPath to "*", which
// makes the caller ask again.
void checkTargetName(ShellState& shell);

} // namespace zentrav
