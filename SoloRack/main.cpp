#include "CZVNSoloRackMainWnd.h"
#include "CZVNdeVarroHostApp.h"
#include "HostMain.h"
#include "ZVNSoloRackDialogFactories.h"

int main(int argc, char** argv)
{
    CZVNSoloRackMainWnd::SetDialogFactories(ZVNMakeSoloRackDialogs());
    return HostMain(argc, argv, [](ZVNHostedEffect hostedEffect) {
        return CZVNdeVarroHostApp::RootFactory(ZVNEngineModuleFactory::Default(), std::move(hostedEffect));
    });
}
