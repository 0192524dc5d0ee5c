#include "CZVNdeVarroHostApp.h"
#include "HostMain.h"

int main(int argc, char** argv)
{
    return HostMain(argc, argv,
                    [](const std::shared_ptr<CZVNHostController>& controller, const std::string& name,
                       const std::string& applicationPath, bool safeMode) -> std::shared_ptr<IZVNModule> {
                        auto root = std::make_shared<CZVNdeVarroHostApp>(controller, name);
                        root->SetApplicationPath(applicationPath);
                        root->SetSafeMode(safeMode);
                        return root;
                    });
}
