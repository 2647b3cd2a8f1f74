// vltlom: the administration client. The application object theApp (app/SysAdminApp.cpp)
// does the work: AfxWinMain runs its start-up, the message loop and its shut-down.
#include "app/SysAdminApp.h"

int main(int argc, char **argv)
{
    // Names the application object, so that it is part of the program.
    CSASysAdminApp *volatile pApp = &theApp;
    (void)pApp;
    return AfxWinMain(argc, argv);
}
