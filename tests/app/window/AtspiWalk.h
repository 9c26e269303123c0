#pragma once

// What the AT-SPI checks share: the Python helpers every walker starts with, whether the
// machine can walk a window at all, and the walk of a running quill.

#include <QProcessEnvironment>
#include <QString>

namespace quill::test {

// Python: deadline_loop(seconds), find_app() (the "quill" application on the bus or None),
// nodes(node) (the subtree, node first) and showing(node). A walker's own code follows it.
extern const char* const kAtspiWalkHelpers;

// Xvfb, a session bus and Debian's python3 with pyatspi are there.
bool atspiWalkable();

// Runs quill (with arguments) under Xvfb with its own session bus and the AT-SPI bridge on,
// walks it with the walker (after the helpers) and returns what the walker printed; the
// program's own output goes to the standard error. Adds a failure to the running test when
// the walk does not finish in timeoutMs or fails. env: the program's environment.
QString walkQuill(const char* walkerSource, const QString& quillArguments, QProcessEnvironment env,
                  int timeoutMs = 120000);

} // namespace quill::test
