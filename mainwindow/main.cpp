// The program's entry point.
#include "app/OmbriApplication.h"
#include "mainwindow/ProgramMain.h"

// prepareProcess runs before the application object exists, prepareApplication needs it, and
// runWindow's result becomes the exit code.
int main(int argc, char** argv)
{
    ProgramMain::prepareProcess();
    OmbriApplication app(argc, argv);
    ProgramMain::prepareApplication(app);
    return ProgramMain::runWindow(app);
}
