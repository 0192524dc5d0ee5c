#pragma once
#include "CZVNModule.h"

#include <memory>
#include <string>

/** An engine module that is created and configured at start-up and then
 *  stays idle: nothing in this system connects it to a tracking device. It
 *  keeps no configuration and is not registered with the broker, so no
 *  message reaches it and shutting it down touches nothing outside it.
 *  [main thread] */
class CZVNTrackingTool : public CZVNModule {
public:
    CZVNTrackingTool(std::shared_ptr<CZVNHostController> controller, std::string name);
    ~CZVNTrackingTool() override;

    /** Drops the configuration it is given; answers 0. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Drops the configuration it is given. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
};
