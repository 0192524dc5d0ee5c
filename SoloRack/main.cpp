#include "CZVNSoloRackMainWnd.h"
#include "CZVNdeVarroHostApp.h"
#include "HostMain.h"
#include "ZVNSoloRackDialogFactories.h"

int main(int argc, char** argv)
{
    CZVNSoloRackMainWnd::SetDialogFactories(ZVNMakeSoloRackDialogs());
    return HostMain(argc, argv,
                    [](const std::shared_ptr<CZVNHostController>& controller, const std::string& name,
                       const std::string& applicationPath, bool safeMode) -> std::shared_ptr<IZVNModule> {
                        auto root = std::make_shared<CZVNdeVarroHostApp>(controller, name);
                        root->SetApplicationPath(applicationPath);
                        root->SetSafeMode(safeMode);
                        return root;
                    });
}
