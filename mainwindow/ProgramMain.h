#pragma once
// What `main` does, apart so that the in-process tests start the window the
// same way: the UTF-8 codec, the application object, the theme, the window,
// the open requests of the command line, the event loop; and the last line of
// defence, which turns an exception that leaves the window's construction or
// the event loop into a critical box, a log line and exit code 1.

#include <QStringList>

#include <functional>

class OmbriApplication;
class PluginUI;
class QObject;

namespace ProgramMain {

// Before the application object: the codec of the local 8-bit encoding.
void prepareProcess();
// The theme "MidStyle" at the stored scale, the file dialogs installed.
void prepareApplication(OmbriApplication& app);
// Posts an open-file request to `window` for every argument of `params` after
// the first (the program) that is not an option ("-..."): files, folders and
// paths that name nothing alike; the window opens a file and asks with the
// open dialog for anything else.
void postOpenRequests(const QStringList& params, QObject* window);
// Builds and shows the window, posts the command line's open requests, runs the
// event loop (or `loop` when given, for tests) and returns its exit code.
int runWindow(OmbriApplication& app, const std::function<int(PluginUI&)>& loop = nullptr);

} // namespace ProgramMain
