#pragma once
// Turns on automatic rotation and logs the ad modules' events; the SDK's
// side calls the callbacks by name.
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

class Ad : public engine::Component {
public:
    void onModuleLoadedEvent(std::string placement);
    void onModuleCachedEvent(std::string placement);
    void onModuleClosedEvent(std::string placement);
    // Three arguments: not reachable by name, only from code.
    void onModuleFailedEvent(std::string placement, std::string error, bool cached);

    static void describe(engine::TypeBuilder<Ad>& t);

protected:
    void on_construct() override;
    void start() override;

private:
    float xCentre = 0;
    float yCentre = 0;
};
