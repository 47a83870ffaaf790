#pragma once
// What `main` does, apart so that the in-process tests start the window the
// same way: the UTF-8 codec, the application object, the theme, the window,
// the files of the command line, the event loop; and the last line of
// defence, which turns an exception that leaves the window's construction or
// the event loop into a critical box, a log line and exit code 1.

#include <functional>

class OmbriApplication;
class PluginUI;

namespace ProgramMain {

// Before the application object: the codec of the local 8-bit encoding.
void prepareProcess();
// The theme "MidStyle" at the stored scale, the file dialogs installed.
void prepareApplication(OmbriApplication& app);
// Builds and shows the window, posts the files of the command line, runs the
// event loop (or `loop` when given, for tests) and returns its exit code.
int runWindow(OmbriApplication& app, const std::function<int(PluginUI&)>& loop = nullptr);

} // namespace ProgramMain
