// How the web popup names the page it offers to open: site and path, never credentials or
// the query.
#include <gtest/gtest.h>

#include "platform/NativePanels.hpp"

namespace iq::platform {
namespace {

TEST(WebPopupPanel, NamesThePageBySiteAndPath) {
    struct Case {
        const char* url;
        const char* site;
        const char* path;
    };
    const Case cases[] = {
        {"https://maker.test/mobile-feedback/?game=Inkquake&platform=Pixel", "maker.test",
         "/mobile-feedback/"},
        {"http://maker.test", "maker.test", "/"},
        {"https://user:secret@maker.test:8443/fan-club/sign-up-mobile/#top", "maker.test:8443",
         "/fan-club/sign-up-mobile/"},
        {"https://maker.test?x=1", "maker.test", "/"},
    };
    for (const auto& c : cases) {
        const auto [site, path] = NativePanels::pageName(c.url);
        EXPECT_EQ(site, c.site) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
    }
}

}  // namespace
}  // namespace iq::platform
