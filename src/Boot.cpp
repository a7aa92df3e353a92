// Until the game's own start-up exists, the program shows the platform's test scene.
#include "Boot.hpp"

#include "platform/testscene/PlatformTestScene.hpp"

namespace iq {

namespace {

class PlatformTestApplication : public Application {
public:
    explicit PlatformTestApplication(platform::Engine& engine) {
        platform::buildPlatformTestScene(engine);
    }
    std::string name() const override { return "platform-test"; }
};

}  // namespace

std::unique_ptr<Application> bootApplication(platform::Engine& engine,
                                             const platform::RunOptions& /*options*/) {
    return std::make_unique<PlatformTestApplication>(engine);
}

}  // namespace iq
