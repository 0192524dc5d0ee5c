#include "CZVNSoloRackMainWnd.h"
#include "HostMain.h"
#include "ZVNSoloRackDialogFactories.h"

int main(int argc, char** argv)
{
    CZVNSoloRackMainWnd::SetDialogFactories(ZVNMakeSoloRackDialogs());
    return HostMain(argc, argv);
}
